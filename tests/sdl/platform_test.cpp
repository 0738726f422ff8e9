// The desktop platform: addresses, vibration, the screen size and the resize hook.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "env_var.h"

#include "engine/engine.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/session.h"

namespace {

TEST(SdlPlatform, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    // An address must begin with one of the accepted schemes, so a dash before "https" refuses it.
    // It also needs something after the scheme and may not contain a line break.
    const Case cases[] = {
        {"https://play.example.com/store?id=ludo", true},
        {"http://example.com", true},
        {"mailto:help@example.com", true},
        {"--help", false},  // would be an option to xdg-open
        {"-https://example.com", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"https://example.com/\nsecond line", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sdl::SdlPlatform::IsOpenableUrl(c.url), c.openable) << c.url;
}

// With openUrls off the address check still comes first: "--version" is logged as refused, not as
// merely left unopened.
TEST(SdlPlatform, HeadlessRunsLogAddressesAndVibrationInsteadOfActing) {
    engine::Log log;
    sdl::SdlPlatform platform(log, /*openUrls=*/false);
    platform.OpenUrl("https://example.com/page");
    platform.OpenUrl("--version");
    platform.Vibrate();
    EXPECT_TRUE(log.Contains("not opened in this run): https://example.com/page"));
    EXPECT_TRUE(log.Contains("refused (not a web or mail address): --version"));
    EXPECT_TRUE(log.Contains("Vibrate"));
    EXPECT_EQ(platform.Id(), engine::PlatformId::Desktop);
    EXPECT_FALSE(platform.quitRequested());
    // Quit only records the request; the process carries on, and whoever runs the game has to ask
    // quitRequested.
    platform.Quit();
    EXPECT_TRUE(platform.quitRequested());
}

TEST(SdlPlatform, TheAddressReachesXdgOpenAsOneArgumentWithoutAShell) {
    // A stand-in xdg-open on PATH that records its arguments.
    namespace fs = std::filesystem;
    fs::path dir = fs::path(testing::TempDir()) / "fake-xdg-open";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path record = dir / "args.txt";
    fs::path tool = dir / "xdg-open";
    // The script prints the number of arguments and then each argument, all followed by "|". It
    // writes to a .tmp file and renames it, so the waiting loop below never sees a half-written
    // record. Streaming a path puts it in double quotes, which the shell then joins with the .tmp
    // suffix.
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << record << ".tmp && mv " << record << ".tmp "
                        << record << "\n";
    chmod(tool.c_str(), 0755);
    sdltest::EnvVar path("PATH", (dir.string() + ":/usr/bin:/bin").c_str());

    engine::Log log;
    sdl::SdlPlatform platform(log, /*openUrls=*/true);
    // A shell would split this at the space and run the touch command, leaving a file named
    // "pwned". Passed on untouched, it is just one odd argument.
    const std::string url = "https://example.com/a b?q=$(touch " + (dir / "pwned").string() + ");echo 'x'";
    platform.OpenUrl(url);
    // xdg-open runs detached; wait for its record (generously: this is no speed test).
    for (int i = 0; i < 1000 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::stringstream got;
    got << std::ifstream(record).rdbuf();
    // "1" is the argument count, so the space did not split the address.
    EXPECT_EQ(got.str(), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_TRUE(log.Contains("OpenUrl: " + url));
}

TEST(SdlPlatform, AMissingXdgOpenIsReportedNotFatal) {
    namespace fs = std::filesystem;
    // PATH names one directory with nothing in it, so the lookup of xdg-open is bound to fail even
    // on a machine that has it.
    fs::path empty = fs::path(testing::TempDir()) / "empty-path";
    fs::create_directories(empty);
    sdltest::EnvVar path("PATH", empty.c_str());
    engine::Log log;
    sdl::SdlPlatform platform(log, /*openUrls=*/true);
    platform.OpenUrl("https://example.com");
    EXPECT_TRUE(log.Contains("xdg-open is not installed; open this address yourself: https://example.com"));
}

// Counts the resize calls and notes the size the platform reports during the call, which shows
// that the new size is in place before components are told.
struct FitsToScreen : engine::Component {
    int resizes = 0;
    engine::Vec2 seen{};
    void OnScreenSizeChanged() override {
        ++resizes;
        seen = platform().ScreenSize();
    }
};

TEST(GameSession, ResizeChangesTheMappingAndTellsLiveControllers) {
    sdl::SessionConfig config;
    config.screenSize = {540, 960};
    FitsToScreen* shown = nullptr;
    FitsToScreen* hidden = nullptr;
    // The scene owns both components; the pointers are good only while the session lives.
    sdl::GameSession session(config, [&](engine::Scene& s) {
        shown = &s.CreateRoot("Shown").AddComponent<FitsToScreen>();
        auto& h = s.CreateRoot("Hidden");
        hidden = &h.AddComponent<FitsToScreen>();
        h.SetActive(false);
    });
    engine::Scene& scene = *session.scene;
    scene.Start();
    // The canvas is laid out for 1080 x 1920, so a 540 x 960 screen gives half a pixel per canvas
    // unit.
    EXPECT_FLOAT_EQ(scene.CanvasScale(), 0.5f);

    session.Resize({1080, 1920});
    EXPECT_EQ(shown->resizes, 1);
    EXPECT_EQ(shown->seen, (engine::Vec2{1080, 1920}));
    EXPECT_EQ(hidden->resizes, 0);  // not live: it fits itself when shown
    EXPECT_FLOAT_EQ(scene.CanvasScale(), 1.0f);
    // The canvas origin is the middle of the screen: 1080 / 2 and 1920 / 2.
    EXPECT_EQ(scene.CanvasToScreen({0, 0}), (engine::Vec2{540, 960}));

    session.Resize({1080, 1920});  // the same size again: nothing to re-fit
    EXPECT_EQ(shown->resizes, 1);
}

}  // namespace
