// Running replay scripts against a small scene on the fast clock, and the app's headless modes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/app.h"
#include "platform/sdl/script.h"
#include "scene/scene_roots.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// Records what reaches it; a click on "Button" shows "Done" two seconds later.
struct Probe : engine::Component {
    std::vector<double> clicks;
    std::vector<double> backKeys;
    int worldTouches = 0;
    GameObject* done = nullptr;
    // Methods are registered by name so that Invoke can schedule them. Finish needs done to be
    // set, which Build sees to. Again schedules itself one second ahead each time it runs, so
    // after the first call something is always pending and the scene cannot come to rest.
    Probe() {
        DefineMethod("Finish", [this] { done->SetActive(true); });
        DefineMethod("Again", [this] { Invoke("Again", 1); });
    }
    void Update() override {
        // Checked once a frame, so the time stored is that of the frame that saw the key.
        if (scene().BackKeyDown()) backKeys.push_back(time().now);
    }
};

struct TouchMe : engine::Component {
    Probe* probe = nullptr;
    void OnTouch() override { ++probe->worldTouches; }
};

// Even without a button a box catches touches, which Cover relies on, and a box added later lies
// over its earlier siblings.
GameObject& Box(GameObject& parent, const std::string& name, Vec2 at, Vec2 size) {
    auto& o = parent.AddChild(name);
    o.localPosition = {at.x, at.y, 0};
    o.AddComponent<engine::UiRect>(size);
    o.AddComponent<engine::ImageView>();
    return o;
}

// The callbacks given to the session, the host and the buttons capture this, so a fixture has to
// stay where it was constructed.
struct ScriptFixture {
    ScriptFixture() {
        sdl::SessionConfig config;
        config.screenSize = {540, 960};
        session = std::make_unique<sdl::GameSession>(config, [this](engine::Scene& s) { Build(s); });
        // Screenshots get a fixed 4 x 2 image, so these tests need no renderer. The quit callback
        // is what lets a run stop early, and the 60 is the wait limit quoted in the "still busy
        // after 60 s" message.
        host = std::make_unique<sdl::ScriptHost>(sdl::ScriptHost{
            *session->scene, [] { return engine::Image(4, 2); }, [this] { return session->platform.quitRequested(); },
            /*idleLimitSeconds=*/60});
    }
    // Works on the scene it is handed; session is read only inside the click listeners, which run
    // once the fixture is complete.
    void Build(engine::Scene& s) {
        auto roots = scene::MakeSceneRoots(s);
        probe = &roots.world->AddComponent<Probe>();
        auto& button = Box(*roots.canvas, "Button", {0, 300}, {300, 120});
        button.AddComponent<engine::Button>().AddListener([this] {
            probe->clicks.push_back(session->scene->clock().now);
            probe->Invoke("Finish", 2);
        });
        // Both boxes share a centre, and Cover (400 x 200) reaches past Covered (200 x 100) on
        // each side. Cover is added second, so a touch aimed at Covered lands on it.
        Box(*roots.canvas, "Covered", {0, -300}, {200, 100});
        Box(*roots.canvas, "Cover", {0, -300}, {400, 200});
        auto& quit = Box(*roots.canvas, "Quit", {300, 700}, {100, 100});
        quit.AddComponent<engine::Button>().AddListener([this] { session->platform.Quit(); });
        auto& field = Box(*roots.canvas, "Name", {0, 0}, {400, 100});
        field.AddComponent<engine::TextEntry>();
        probe->done = &Box(*roots.canvas, "Done", {-300, 700}, {100, 100});
        // Starts hidden, so "expect inactive", the "is not shown" errors and "until shown" have
        // something to wait for; only Finish shows it.
        probe->done->SetActive(false);
        auto& token = roots.world->AddChild("Token");
        // At 960 pixels high a world unit takes 96 pixels, so the token's centre is at y 480 + 3.5
        // x 96 = 816. Cover's lower edge is at 480 + 400 / 2 = 680, so no box lies over that
        // point.
        token.localPosition = {0, -3.5f, 0};
        token.AddComponent<engine::TouchCollider2D>(Vec2{1, 1});
        token.AddComponent<TouchMe>().probe = probe;
    }
    // Empty means the run ended without an error. A script that does not parse fails the test here
    // and also returns its error, because EXPECT_TRUE carries on and the script must not be
    // dereferenced. A second call on the same fixture continues with the same scene and clock.
    std::optional<sdl::ScriptError> Run(const std::string& text) {
        sdl::ScriptError error;
        auto script = sdl::ParseScript(text, &error);
        EXPECT_TRUE(script) << error.Describe("test");
        if (!script) return error;
        return sdl::RunScript(*script, *host);
    }
    engine::Scene& scene() { return *session->scene; }

    // Declared before host, so it is destroyed after it: host is built on this session's scene.
    // The probe belongs to the scene, so its pointer is good only while session lives.
    std::unique_ptr<sdl::GameSession> session;
    std::unique_ptr<sdl::ScriptHost> host;
    Probe* probe = nullptr;
};

// The timeline: the click at 1.5 schedules Finish for 3.5, which is where wait-until-idle ends.
// The escape key follows at 4.0 and the first token touch at 4.5. The remaining steps carry no
// time, so they run at 4.5 too, and that is the final clock value.
TEST(ScriptRun, TouchesKeysAndWaitsHappenAtTheirGameTimes) {
    ScriptFixture f;
    auto failed = f.Run(
        "at 1.5 touch path Canvas/Button\n"
        "expect inactive Canvas/Done\n"
        "wait-until-idle\n"
        "expect active Canvas/Done\n"
        "after 0.5 key escape\n"
        "after 0.5 touch path World/Token\n"
        "touch point 270 816\n"  // the token again, by its screen point (0, -3.5 world units)
        "touch path Canvas/Name\n"
        "type Ann\n"
        "key backspace\n");
    // The text after << is evaluated only when the assertion fails, so failed is dereferenced only
    // when it holds an error.
    ASSERT_FALSE(failed) << failed->Describe("test");
    EXPECT_EQ(f.probe->clicks, (std::vector<double>{1.5}));
    ASSERT_EQ(f.probe->backKeys.size(), 1u);
    EXPECT_NEAR(f.probe->backKeys[0], 4.0, 1e-9);  // pressed at 4.0, seen in the frame that runs at once
    EXPECT_EQ(f.probe->worldTouches, 2);
    EXPECT_NEAR(f.scene().clock().now, 4.5, 1e-9);
    EXPECT_EQ(f.scene().focusedEntry()->text, "An");
}

TEST(ScriptRun, AStepThatCannotBeDoneNamesItsLine) {
    struct Case {
        const char* script;
        int line;
        const char* says;
    };
    // In the type case the touch at 5 5 hits no field and is still no error; the step after it
    // fails. In the late key case the click at 0 keeps the scene busy until 2, so "at 1" is past
    // by then, which the parser cannot know.
    const Case cases[] = {
        {"at 1 touch path Canvas/Nothing", 1, "no object at \"Canvas/Nothing\""},
        {"touch path Canvas/Done", 1, "is not shown"},
        {"# covered by a bigger box\ntouch path Canvas/Covered", 2, "caught by Canvas/Cover"},
        {"touch point 5 5\ntype Bob", 2, "no text field has the focus"},
        {"expect active Canvas/Done", 1, "\"Canvas/Done\" is not shown"},
        {"expect inactive Canvas/Button", 1, "\"Canvas/Button\" is shown"},
        {"touch path Canvas/Button\nwait-until-idle\nat 1 key escape", 3, "has already passed"},
        {"screenshot {file}/x.png", 1, "cannot write"},  // a folder inside a plain file
    };
    // A path that goes through a plain file cannot be created whatever the user's permissions, so
    // the screenshot fails everywhere.
    std::string file = testing::TempDir() + "/plain-file";
    std::ofstream(file) << "x";
    for (const Case& c : cases) {
        // A new scene for each case, since the clock, the focus and a shown "Done" would carry
        // over.
        ScriptFixture f;
        std::string text = c.script;
        // The 6 is the length of "{file}".
        if (auto at = text.find("{file}"); at != std::string::npos) text.replace(at, 6, file);
        auto failed = f.Run(text);
        ASSERT_TRUE(failed) << c.script;
        EXPECT_EQ(failed->line, c.line) << c.script;
        EXPECT_NE(failed->message.find(c.says), std::string::npos) << failed->message;
    }
}

TEST(ScriptRun, ARunErrorCarryingTheScriptsBytesPrintsThemEscaped) {
    ScriptFixture f;
    std::string file = testing::TempDir() + "/plain-file";
    std::ofstream(file) << "x";
    auto failed = f.Run("screenshot " + file + "/\x1b[2J.png");  // the path comes back in the system's message
    ASSERT_TRUE(failed);
    std::string described = failed->Describe("run.script");
    // The slash in front ties the escaped text to the file name inside the folder path.
    EXPECT_NE(described.find("/\\u{001B}[2J.png"), std::string::npos) << described;
    // The loop variable is unsigned so that UTF-8 bytes from 0x80 up pass; as a signed char they
    // would be negative and fail the first comparison. A line break in the message would fail too.
    for (unsigned char b : described) EXPECT_TRUE(b >= 0x20 && b != 0x7F) << described;
}

TEST(ScriptRun, AGameThatNeverRestsFailsWaitUntilIdle) {
    ScriptFixture f;
    f.scene().Start();
    f.probe->Invoke("Again", 1);
    auto failed = f.Run("after 1 key escape\nwait-until-idle");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->line, 2);
    EXPECT_NE(failed->message.find("still busy after 60 s"), std::string::npos) << failed->message;
}

TEST(ScriptRun, RepeatStopsOnceItsObjectShowsAndTouchAnyTakesWhatIsOffered) {
    ScriptFixture f;
    // The token's collider is off at first: touch-any then does nothing.
    f.scene().Start();
    // Looked up directly because the test switches the collider off and on between runs, which no
    // script step here does.
    auto* collider = f.session->scene->Find("Token")->GetComponent<engine::TouchCollider2D>();
    collider->SetEnabled(false);
    // The 10 is only an upper bound: the condition ends the loop after two passes. Each pass
    // clicks and then lets one second go by, and the click at 0 brings up "Done" at 2.
    auto failed = f.Run(
        "touch-any World\n"
        "repeat 10 until shown Canvas/Done\n"
        "  touch-any Canvas\n"  // the button: the first thing under Canvas that takes touches
        "  after 1 key escape\n"
        "end\n");
    ASSERT_FALSE(failed) << failed->Describe("test");
    EXPECT_EQ(f.probe->worldTouches, 0);
    // Pass 1 clicks at 0, pass 2 at 1; "Done" shows at 2, so the third pass never starts.
    EXPECT_EQ(f.probe->clicks, (std::vector<double>{0, 1}));
    EXPECT_NEAR(f.scene().clock().now, 2, 1e-9);
    // The same command now reaches the token, which shows that the zero above came from the
    // disabled collider and not from a wrong path.
    collider->SetEnabled(true);
    ASSERT_FALSE(f.Run("touch-any World"));
    EXPECT_EQ(f.probe->worldTouches, 1);
}

// "Done" is hidden, so the second line would fail if it ran. No error therefore means that the run
// stopped after the quit, and that quitting counts as success.
TEST(ScriptRun, QuittingEndsTheScript) {
    ScriptFixture f;
    auto failed = f.Run("touch path Canvas/Quit\nexpect active Canvas/Done");
    EXPECT_FALSE(failed);
}

// ---- the app's headless modes ----

struct AppRun {
    int code;
    std::string err;
};

// Runs the app in this process and collects what it prints to stderr. Scene options are ignored:
// the same builder is returned for any command line. Only one stderr capture can be open at a
// time, so it is closed before returning.
AppRun RunApp(std::vector<std::string> args, const sdl::SceneBuilder& build) {
    testing::internal::CaptureStderr();
    int code = sdl::RunApp(args, [&build](const sdl::AppOptions&) { return build; });
    return {code, testing::internal::GetCapturedStderr()};
}

void Scenery(engine::Scene& s) {
    auto roots = scene::MakeSceneRoots(s);
    Box(*roots.canvas, "Button", {0, 300}, {300, 120}).AddComponent<engine::Button>();
}

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::string& path) {
    // Width and height are big-endian 32-bit numbers at bytes 16 and 20, so 24 bytes are enough. A
    // file that is absent, too short or not a PNG gives {0, 0}, which matches no expected size.
    // Example: the bytes 0, 0, 1, 14 give 256 + 14 = 270.
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the app opens the path.
    std::ofstream(path) << text;
    return path;
}

// Exit code 2 is for a bad option or a script that cannot be read or parsed, 1 for a script that
// fails while running, and 0 for success.
TEST(App, ExitCodesAndMessages) {
    std::string dir = testing::TempDir() + "/ludo-app-test";
    // Pictures left by an earlier run would otherwise satisfy the size checks below.
    std::filesystem::remove_all(dir);
    std::string shot = dir + "/shots/at-two.png";

    auto bad = RunApp({"--size", "huge"}, Scenery);
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("ludo: --size needs WxH"), std::string::npos) << bad.err;
    // The first line break must also be the last character, so the message is exactly one line.
    EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << "one line: " << bad.err;

    auto badLine = RunApp({"--script", WriteFile("bad.script", "# fine\nat 1 tuch path Canvas/Button\n")}, Scenery);
    EXPECT_EQ(badLine.code, 2);
    EXPECT_NE(badLine.err.find("bad.script:2: unknown command \"tuch\""), std::string::npos) << badLine.err;

    auto missing = RunApp({"--script", dir + "/no-such.script"}, Scenery);
    EXPECT_EQ(missing.code, 2);

    auto failing = RunApp({"--data-dir", dir, "--script", WriteFile("fails.script", "\n\ntouch path Canvas/Gone\n")}, Scenery);
    EXPECT_EQ(failing.code, 1);
    EXPECT_NE(failing.err.find("fails.script:3: no object at"), std::string::npos) << failing.err;

    auto screenshot = RunApp({"--data-dir", dir, "--size", "270x480", "--screenshot", shot, "--at", "2"}, Scenery);
    EXPECT_EQ(screenshot.code, 0) << screenshot.err;
    EXPECT_EQ(PngSize(shot), (std::pair<int, int>{270, 480}));

    std::string scripted = dir + "/scripted.png";
    auto script = RunApp({"--data-dir", dir, "--seed", "3", "--script",
                          WriteFile("ok.script", "at 1 touch path Canvas/Button\nscreenshot " + scripted + "\n")},
                         Scenery);
    EXPECT_EQ(script.code, 0) << script.err;
    // No --size was given here, so this is the app's default size.
    EXPECT_EQ(PngSize(scripted), (std::pair<int, int>{540, 1170}));
}

TEST(App, OnlyARegularScriptFileOfASaneSizeIsRead) {
    std::string dir = testing::TempDir() + "/ludo-app-script-files";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string fifo = dir + "/fifo.script";
    // Opening a FIFO for reading blocks until someone writes, so the app has to look at the file's
    // type first; otherwise this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string huge = dir + "/huge.script";
    std::ofstream(huge) << "wait-until-idle\n";
    // Grows the file to one byte over the limit without writing the content, hence 4194305 in the
    // expected message.
    std::filesystem::resize_file(huge, sdl::kMaxScriptBytes + 1);
    struct Case {
        std::string file;
        std::string says;
    };
    const Case cases[] = {
        {dir, "ludo: cannot read the script " + dir + ": it is a folder\n"},  // once an uncaught exception
        {"/dev/zero", "ludo: cannot read the script /dev/zero: it is a device\n"},  // once read until memory ran out
        {fifo, "ludo: cannot read the script " + fifo + ": it is a FIFO\n"},
        {huge, "ludo: cannot read the script " + huge + ": it is 4194305 bytes, over the limit of 4194304\n"},
        {dir + "/none.script", "ludo: cannot read the script " + dir + "/none.script: it does not exist\n"},
    };
    for (const Case& c : cases) {
        auto run = RunApp({"--script", c.file}, Scenery);
        EXPECT_EQ(run.code, 2) << c.file;
        EXPECT_EQ(run.err, c.says);
    }
    std::string deepScript;
    for (int i = 0; i < 30000; ++i) deepScript += "repeat 1\n";  // 27,000 levels once crashed the game
    auto deep = RunApp({"--script", WriteFile("deep.script", deepScript)}, Scenery);
    EXPECT_EQ(deep.code, 2);
    EXPECT_NE(deep.err.find("deep.script:101: repeat blocks nest deeper than 100 levels"), std::string::npos) << deep.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
