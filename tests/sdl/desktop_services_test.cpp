// The desktop's platform services: the main menu's Share button puts the share text on SDL's
// clipboard (in the offscreen video driver), and the plugin's other methods do the nearest thing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "env_var.h"

#include "platform/sdl/desktop_services.h"
#include "platform/sdl/desktop_system.h"
#include "platform/sdl/session.h"
#include "scene/game_scene.h"
#include "services/deployment.h"
#include "services/local_plugin.h"
#include "services/plugin_wrapper.h"
#include "shell/toast.h"

namespace {

// Runs the whole game scene in a session with the desktop services put in, then drives it two
// ways: a touch on the Share button, followed through to the clipboard and the toast, and direct
// calls on the plugin. The fixture holds SDL's video subsystem open around each session, because
// the clipboard depends on it. The last test stands outside the fixture and needs video to be off.
constexpr const char* kStore = "https://play.example.com/store/apps/details?id=ludo";

class DesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver member is set when the fixture is constructed, before SetUp runs, so SDL
        // already finds its choice here.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        sdl::SessionConfig config;
        session = std::make_unique<sdl::GameSession>(config, [](engine::Scene& s) {
            scene::BuildGameScene(s);
            sdl::UseDesktopServices(s);
        });
        session->settings->SetString(services::deployment::kStorePageAddress, kStore);
        session->scene->Start();
        session->scene->Step(1.0 / 60);
    }
    void TearDown() override {
        // The session goes first, while video is still up: the reverse of the order in SetUp.
        session.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // With several objects of one name the first one visited wins; a missing one throws, so
    // callers need no null check.
    engine::GameObject& Find(const std::string& name) {
        engine::GameObject* found = nullptr;
        session->scene->Visit([&](engine::GameObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        if (!found) throw std::runtime_error("no object " + name);
        return *found;
    }

    // Asks for the offscreen driver unless the test run already chose one.
    sdltest::EnvVar driver{"SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen"};
    std::unique_ptr<sdl::GameSession> session;
};

TEST_F(DesktopServicesTest, TheShareButtonPutsTheGameLineOnTheClipboard) {
    // Different text first, so that a share line left from earlier cannot make the test pass.
    ASSERT_EQ(SDL_SetClipboardText("something else"), 0);
    engine::Vec3 at = Find("Button_Share").position();
    // Goes through real hit testing, so a button that is covered or out of reach fails the next
    // check.
    auto hit = session->scene->Touch(session->scene->CanvasToScreen({at.x, at.y}));
    ASSERT_EQ(hit.button, &Find("Button_Share"));
    EXPECT_EQ(sdl::ClipboardText(), std::string("Ludo : Download And Play. \n\nFor Android : ") + kStore);
    // SDL hands over an allocated copy, which the caller has to release with SDL_free.
    char* raw = SDL_GetClipboardText();
    EXPECT_EQ(std::string(raw), sdl::ClipboardText());
    SDL_free(raw);
    EXPECT_EQ(Toast::instance->shownText(), services::kSharedToClipboardNotice);
}

TEST_F(DesktopServicesTest, TheOtherMethodsAnswerOnTheDesktop) {
    PluginWrapper& plugin = *PluginWrapper::instance;
    EXPECT_FALSE(plugin.IsInternetAvailable());
    {
        // These two outrank LANG in the usual locale order, so the machine's own settings must not
        // decide. From de_DE.UTF-8 the country is the DE after the underscore.
        sdltest::EnvVar all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
        sdltest::EnvVar language("LANGUAGE", "de_DE"), lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(plugin.GetCountry(), "DE");
    }
    {
        sdltest::EnvVar all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), language("LANGUAGE", nullptr);
        // The plain C locale names no country, hence the empty answer.
        sdltest::EnvVar lang("LANG", "C");
        EXPECT_EQ(plugin.GetCountry(), "");
    }
    plugin.sendEmail("help@example.com", "Ludo", "Hi there");
    EXPECT_TRUE(session->log.Contains("mailto:help@example.com?subject=Ludo&body=Hi%20there"));
    plugin.MinimizeApp();  // no window in this test: a line, no crash
    plugin.QuiteApp();
    // Quitting is only recorded as a request, so the test process lives on to check it.
    EXPECT_TRUE(session->platform.quitRequested());
}

TEST(DesktopClipboard, WithoutTheVideoSubsystemSharingSaysItCouldNotCopy) {
    // Precondition: a fixture test that left video running would make the copy below succeed.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    std::string why;
    EXPECT_FALSE(sdl::CopyToClipboard("text", &why));
    EXPECT_EQ(why, "no display in this run");
    EXPECT_EQ(sdl::ClipboardText(), "");
}

}  // namespace
