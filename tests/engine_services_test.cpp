// Settings store, random source, input routing and text entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// A folder for one test, removed with everything in it at the end of the scope. Declare it before
// whatever uses its files, so that those users are destroyed first.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps test processes running side by side apart, and the object's address
        // separates folders alive at once within one process.
        path = fs::temp_directory_path() / ("ludo-test-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// A file that cannot be opened reads as an empty string, so a search in the result fails the test
// instead of throwing.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EngineSettings, RoundTripThroughTheFile) {
    TempDir dir;
    engine::Log log;
    auto file = dir.path / "settings.json";
    {
        // The scope ends this store before the next one opens the file, so what the second one
        // reads can only have come from disk.
        engine::Settings s(file, &log);
        EXPECT_FALSE(s.HasKey("sound_status"));
        EXPECT_EQ(s.GetInt("sound_status", 1), 1);
        s.SetInt("sound_status", 0);
        s.SetString("StarString", "3,2,1");
    }
    engine::Settings again(file, &log);
    EXPECT_TRUE(again.HasKey("sound_status"));
    // The default differs from the stored 0; a lost value would read as 1 and be noticed.
    EXPECT_EQ(again.GetInt("sound_status", 1), 0);
    EXPECT_EQ(again.GetString("StarString"), "3,2,1");
    EXPECT_EQ(again.GetString("missing", "dflt"), "dflt");
    EXPECT_EQ(again.GetInt("StarString", 9), 9);  // a text read as an integer gives the default
    EXPECT_TRUE(log.lines().empty());
}

TEST(EngineSettings, WriteLeavesNoTempFileAndAValidDocument) {
    TempDir dir;
    engine::Log log;
    auto file = dir.path / "settings.json";
    engine::Settings s(file, &log);
    for (int i = 0; i < 20; ++i) s.SetInt("currentLevel", i);
    EXPECT_TRUE(s.lastWriteOk());
    EXPECT_FALSE(fs::exists(dir.path / "settings.json.tmp"));
    // Each SetInt replaces the value under the same key, so after twenty writes the file must hold
    // the last one, 19.
    EXPECT_NE(ReadFile(file).find("\"currentLevel\": 19"), std::string::npos);
}

// The contents are, in turn, nothing, a document cut short, an array at the top, an array as a
// value, control bytes, and a number beyond the 32-bit maximum of 2147483647. Each must give one
// log line and one renamed file, so the player's old data is kept and not overwritten.
TEST(EngineSettings, CorruptEmptyOrWrongFilesAreMovedAsideAndDefaultsUsed) {
    const std::vector<std::string> bad = {"",          "{ \"sound_status\": ", "[1,2]", "{\"a\": [1]}",
                                          "\x01\x02garbage", "{\"currentLevel\": 3000000000}"};
    for (const auto& content : bad) {
        TempDir dir;
        engine::Log log;
        auto file = dir.path / "settings.json";
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the store opens the file.
        std::ofstream(file) << content;
        engine::Settings s(file, &log);
        EXPECT_FALSE(s.HasKey("sound_status")) << content;
        EXPECT_EQ(log.lines().size(), 1u) << content;
        EXPECT_FALSE(fs::exists(file)) << content;
        int aside = 0;
        for (auto& e : fs::directory_iterator(dir.path))
            if (e.path().filename().string().rfind("settings.json.bad-", 0) == 0) ++aside;
        EXPECT_EQ(aside, 1) << content;
        s.SetInt("sound_status", 1);  // and the game goes on writing a good file
        // A fresh store reads the value back, which proves that the new file is readable and not
        // just that the value sits in memory.
        EXPECT_EQ(engine::Settings(file, &log).GetInt("sound_status"), 1);
    }
}

TEST(EngineSettings, UnwritableFolderIsReportedOnceAndValuesKeptForTheRun) {
    engine::Log log;
    // Linux lets nobody create folders under /proc, not even root, so the write fails whoever runs
    // the test.
    engine::Settings s("/proc/ludo-cannot-write/settings.json", &log);
    s.SetInt("a", 1);
    s.SetInt("a", 2);
    EXPECT_FALSE(s.lastWriteOk());
    EXPECT_EQ(s.GetInt("a"), 2);
    // Two failed writes give one message; otherwise a game on a full or read-only disk would log
    // at each change.
    EXPECT_EQ(log.Count("could not be saved"), 1);
}

// Two sources with one seed must agree draw by draw. The upper bound is excluded, so Range(1, 7)
// gives the faces 1 to 6.
TEST(EngineRandom, SeededRangeIsRepeatableUniformAndHalfOpen) {
    engine::Random a(42), b(42);
    std::vector<int> counts(6);
    for (int i = 0; i < 6000; ++i) {
        int v = a.Range(1, 7);
        ASSERT_EQ(v, b.Range(1, 7));
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[v - 1];
    }
    // 6000 draws over six faces average 1000 each, with a standard deviation near 29, so 150 is a
    // wide margin. The fixed seed makes the result the same on each run.
    for (int c : counts) EXPECT_NEAR(c, 1000, 150);
    // An empty range gives its lower bound.
    EXPECT_EQ(a.Range(3, 3), 3);
    for (int i = 0; i < 100; ++i) EXPECT_LE(a.InsideUnitSphere().Length(), 1.0f);
}

TEST(EngineRandom, ARestoredStateGoesOnWithTheSameNumbers) {
    engine::Random a(9);
    // Moves the state away from where the seed put it; b has another seed, so the two can agree
    // only through Restore.
    for (int i = 0; i < 37; ++i) a.NextU64();
    const engine::Random::State saved = a.state();
    engine::Random b(12345);
    ASSERT_TRUE(b.Restore(saved));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(1, 7), b.Range(1, 7));
    // The all-zero state would give only zeros: refused, the source is left as it was.
    const engine::Random::State before = b.state();
    EXPECT_FALSE(b.Restore({}));
    EXPECT_EQ(b.state(), before);
}

// Input routing: world colliders and interface buttons.
struct Touched : engine::Component {
    int touches = 0;
    void OnTouch() override { ++touches; }
};

// A world for tokens with colliders and a canvas for buttons, both empty at first. Tests add what
// they need before or after starting the scene.
struct InputSetup : EngineFixture {
    engine::GameObject& world = scene.CreateRoot("World");
    engine::GameObject& canvas = scene.CreateRoot("Canvas");
    InputSetup() {
        canvas.AddComponent<engine::Canvas>();
        // Listed from bottom to top: a later layer is drawn above an earlier one and wins a touch
        // where colliders overlap.
        scene.SetDrawLayers({"Default", "TSL_1", "TSL_9", "HighestLayer"});
    }
    // The sprite sits on a child, so the layer that ranks the touch has to be found below the
    // object with the collider. The collider size is the full width: 0.4 reaches 0.2 to each side.
    Touched& Token(const std::string& name, engine::Vec3 at, const std::string& layer) {
        auto& o = world.AddChild(name);
        o.localPosition = at;
        o.AddComponent<engine::TouchCollider2D>(engine::Vec2{0.4f, 0.4f});
        o.AddChild("sprite").AddComponent<engine::SpriteView>().sortingLayer = layer;
        return o.AddComponent<Touched>();
    }
    // The listener keeps the pointer, so the counter must live as long as the button can be
    // clicked.
    engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, engine::Vec2 at, int* clicks) {
        auto& o = parent.AddChild(name);
        o.localPosition = {at.x, at.y, 0};
        o.AddComponent<engine::UiRect>(engine::Vec2{200, 100});
        auto& b = o.AddComponent<engine::Button>();
        b.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST(EngineInput, TouchReachesTheTopmostEnabledCollider) {
    InputSetup f;
    auto& low = f.Token("Low", {0, 0, 0}, "TSL_1");
    auto& high = f.Token("High", {0.1f, 0, 0}, "HighestLayer");
    f.scene.Start();
    // This point lies in both colliders: Low spans -0.2 to 0.2 and High -0.1 to 0.3, so only the
    // layer decides.
    auto px = f.scene.WorldToScreen({0.05f, 0, 0});
    f.scene.Touch(px);
    EXPECT_EQ(high.touches, 1);
    EXPECT_EQ(low.touches, 0);

    // With its collider off, the upper token no longer blocks the one below.
    high.gameObject().GetComponent<engine::TouchCollider2D>()->SetEnabled(false);
    f.scene.Touch(px);
    EXPECT_EQ(low.touches, 1);

    f.scene.Touch(f.scene.WorldToScreen({3, 3, 0}));  // nothing there
    EXPECT_EQ(low.touches + high.touches, 2);
}

TEST(EngineInput, ATouchNearSmallCollidersGoesToTheNearestTakingOne) {
    InputSetup f;
    // Two tokens 0.6 apart, each 0.4 wide: a finger between them, outside both, still picks one.
    auto& left = f.Token("Left", {-0.3f, 0, 0}, "TSL_9");
    auto& right = f.Token("Right", {0.3f, 0, 0}, "TSL_9");
    f.scene.Start();
    const float unit = f.scene.WorldToScreen({1, 0, 0}).x - f.scene.WorldToScreen({0, 0, 0}).x;  // pixels a world unit
    // The radius is in screen pixels, so 0.45 world units are converted with the scale measured
    // above.
    f.scene.minimumTouchRadius = 0.45f * unit;
    const struct {
        const char* where;
        engine::Vec3 at;
        int left, right;
    } cases[] = {
        {"inside the left one", {-0.35f, 0, 0}, 1, 0},
        {"just outside the right one, nearer it", {0.55f, 0.05f, 0}, 0, 1},
        {"between them, nearer the left", {-0.02f, 0.2f, 0}, 1, 0},
        {"too far from both", {0, 0.9f, 0}, 0, 0},
    };
    // Between the tokens, at (-0.02, 0.2), the centres are about 0.34 and 0.38 away: both within
    // 0.45, and the left one is nearer. At (0, 0.9) even the nearest collider edge is about 0.71
    // away, so nobody is touched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        left.touches = right.touches = 0;
        f.scene.Touch(f.scene.WorldToScreen(c.at));
        EXPECT_EQ(left.touches, c.left);
        EXPECT_EQ(right.touches, c.right);
    }
    // A token that is not offered (its collider off) takes no touch, near or not: the other one does.
    left.touches = right.touches = 0;
    left.gameObject().GetComponent<engine::TouchCollider2D>()->SetEnabled(false);
    // The point is equally far from both tokens, so the one whose collider is on must take it.
    f.scene.Touch(f.scene.WorldToScreen({0.0f, 0.1f, 0}));
    EXPECT_EQ(left.touches, 0);
    EXPECT_EQ(right.touches, 1);
    // Without a minimum target only touches inside count (tests and replays keep their exact points).
    f.scene.minimumTouchRadius = 0;
    // The same point reached the right token in the table above; now it is outside the collider's
    // edge at 0.5, and the count stays at 1.
    f.scene.Touch(f.scene.WorldToScreen({0.55f, 0.05f, 0}));
    EXPECT_EQ(right.touches, 1);
}

TEST(EngineInput, ColliderFollowsScaleOfItsParents) {
    InputSetup f;
    f.world.localScale = engine::Vec3::Uniform(0.5f);
    auto& t = f.Token("T", {2, 0, 0}, "TSL_9");  // world x = 1, half width 0.1
    f.scene.Start();
    // The scaled collider spans 0.9 to 1.1. With an unscaled half width of 0.2 it would reach 1.2
    // and wrongly take this touch.
    f.scene.Touch(f.scene.WorldToScreen({1.15f, 0, 0}));
    EXPECT_EQ(t.touches, 0);
    f.scene.Touch(f.scene.WorldToScreen({1.05f, 0, 0}));
    EXPECT_EQ(t.touches, 1);
}

TEST(EngineInput, ButtonsClickOnlyWhenClickableAndTopmostPanelCatchesTouches) {
    InputSetup f;
    int below = 0, onPanel = 0;
    auto& b = f.MakeButton(f.canvas, "Below", {0, 0}, &below);
    // Lies under the same point as the button, to show that a touch caught by the interface does
    // not go on into the world.
    auto& token = f.Token("Under", {0, 0, 0}, "TSL_9");
    f.scene.Start();
    auto centre = f.scene.CanvasToScreen({0, 0});
    auto r = f.scene.Touch(centre);
    EXPECT_EQ(below, 1);
    EXPECT_NE(r.button, nullptr);
    EXPECT_EQ(token.touches, 0);  // the interface caught it

    // A button that is not interactable stays in place but its listener is not called.
    b.interactable = false;
    f.scene.Touch(centre);
    EXPECT_EQ(below, 1);

    b.interactable = true;
    auto& panel = f.canvas.AddChild("Panel");
    // The panel has a rectangle but no button, and that is enough to stop touches from reaching
    // what lies behind it. Its own child button still gets them, being above the panel.
    panel.AddComponent<engine::UiRect>(engine::Vec2{1080, 1920});
    f.MakeButton(panel, "Yes", {300, 300}, &onPanel);
    f.scene.Touch(centre);
    EXPECT_EQ(below, 1);  // behind the panel
    f.scene.Touch(f.scene.CanvasToScreen({300, 300}));
    EXPECT_EQ(onPanel, 1);

    panel.SetActive(false);
    f.scene.Touch(centre);
    EXPECT_EQ(below, 2);
}

TEST(EngineInput, ScrolledContentTakesTouchesOnlyInsideItsViewport) {
    InputSetup f;
    int inside = 0, outside = 0;
    auto& viewport = f.canvas.AddChild("Viewport");
    // With raycastTarget off, the viewport still bounds what its content may take: the 400 high
    // rectangle reaches 200 up and down. "Shown" spans 50 to 150 and lies inside; "ScrolledOut"
    // spans 250 to 350 and lies wholly outside.
    viewport.AddComponent<engine::UiRect>(engine::Vec2{400, 400}).raycastTarget = false;
    auto& content = viewport.AddChild("Content");
    content.AddComponent<engine::ScrollContent>();
    f.MakeButton(content, "Shown", {0, 100}, &inside);
    f.MakeButton(content, "ScrolledOut", {0, 300}, &outside);  // past the viewport's top edge (200)
    f.scene.Start();
    f.scene.Touch(f.scene.CanvasToScreen({0, 100}));
    f.scene.Touch(f.scene.CanvasToScreen({0, 300}));
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
}

// The screens are one of the reference shape, a taller one and a wide one. At 540 x 1170, a scale
// of 0.5 on both axes gives a canvas of 1080 x 2340, which holds the reference. Mapping a point to
// the screen and back must return it within rounding.
TEST(EngineInput, CanvasMappingKeepsTheReferenceInsideAnyScreen) {
    InputSetup f;
    for (engine::Vec2 screen : {engine::Vec2{1080, 1920}, engine::Vec2{540, 1170}, engine::Vec2{1920, 1080}}) {
        // Changed without rebuilding the scene, so the canvas size must follow the device's
        // current screen.
        f.device.screenSize = screen;
        auto size = f.scene.CanvasSize();
        EXPECT_GE(size.x + 0.01f, 1080) << screen.x;
        EXPECT_GE(size.y + 0.01f, 1920) << screen.x;
        auto back = f.scene.ScreenToCanvas(f.scene.CanvasToScreen({123, -456}));
        EXPECT_NEAR(back.x, 123, 0.01);
        EXPECT_NEAR(back.y, -456, 0.01);
    }
}

TEST(EngineInput, BackKeyWentDownDuringTheNextFrameOnly) {
    InputSetup f;
    struct Watcher : engine::Component {
        int seen = 0;
        // Adds one for each frame that sees the key down. Over three frames, a flag that was never
        // cleared would give 3, and one cleared before Update would give 0.
        void Update() override { seen += scene().BackKeyDown(); }
    };
    auto& w = f.world.AddComponent<Watcher>();
    f.scene.Start();
    f.scene.PressBackKey();
    f.StepFrames(3);
    EXPECT_EQ(w.seen, 1);
}

TEST(EngineInput, TextEntryTakesPlainTextWithinItsLimit) {
    InputSetup f;
    auto& field = f.canvas.AddChild("InputField");
    field.AddComponent<engine::UiRect>(engine::Vec2{400, 80});
    auto& entry = field.AddComponent<engine::TextEntry>();
    entry.placeholder = "Player 1";
    entry.characterLimit = 5;
    f.scene.Start();
    // The placeholder is only shown; text itself stays empty until something is typed.
    EXPECT_EQ(entry.shownText(), "Player 1");
    f.scene.TypeText("ignored");  // nothing focused yet
    EXPECT_EQ(entry.text, "");
    f.scene.Touch(f.scene.CanvasToScreen({0, 0}));
    EXPECT_TRUE(entry.focused);
    f.scene.TypeText("Zo\xC3\xAB\n<b>\x07xyz");  // UTF-8 kept, control characters dropped, cut at 5
    // The limit counts characters, not bytes: Z, o, the two-byte letter, < and b make five
    // characters in six bytes. The dropped newline uses up none of the five.
    EXPECT_EQ(entry.text, "Zo\xC3\xAB<b");
    f.scene.Backspace();
    f.scene.Backspace();
    EXPECT_EQ(entry.text, "Zo\xC3\xAB");
    // Removes both bytes of the last letter; taking one would leave broken UTF-8.
    f.scene.Backspace();
    EXPECT_EQ(entry.text, "Zo");
    // The field reaches 200 sideways and 40 up and down from the centre, so this point is well
    // outside it.
    f.scene.Touch(f.scene.CanvasToScreen({500, 900}));  // elsewhere: focus leaves
    EXPECT_FALSE(entry.focused);
}

}  // namespace

namespace {

// Touches go to the front canvas first, then to world colliders, then to a canvas with a negative
// sorting order. The fixture's own canvas is empty here, so nothing in front takes the touch.
TEST(EngineInput, CanvasBehindTheWorldGetsOnlyWhatNoColliderTakes) {
    InputSetup f;
    auto& back = f.scene.CreateRoot("BackCanvas");
    back.AddComponent<engine::Canvas>().sortingOrder = -1;
    int clicks = 0;
    f.MakeButton(back, "Remove", {0, 0}, &clicks);
    auto& dice = f.Token("Dice", {0, 0, 0}, "TSL_9");
    f.scene.Start();
    auto centre = f.scene.CanvasToScreen({0, 0});
    f.scene.Touch(centre);
    EXPECT_EQ(dice.touches, 1);  // the world lies above this canvas
    EXPECT_EQ(clicks, 0);
    // With the collider off, the same touch falls through to the button behind.
    dice.gameObject().GetComponent<engine::TouchCollider2D>()->SetEnabled(false);
    f.scene.Touch(centre);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
