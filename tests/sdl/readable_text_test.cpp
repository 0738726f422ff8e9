// At the smallest window the game allows, every text on every screen stays readable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/app.h"
#include "platform/sdl/fast_clock.h"
#include "platform/sdl/script.h"
#include "scene/game_scene.h"
#include "sdl_fixture.h"

namespace {

using engine::GameObject;

constexpr float kReadablePixels = 10;  // the smallest text height (one em) a person reads at arm's length

class ReadableText : public ::testing::Test {
protected:
    sdltest::DrawFixture game{{static_cast<float>(sdl::kMinimumWindow.x), static_cast<float>(sdl::kMinimumWindow.y)},
                              scene::BuildGameScene};
    engine::Scene& scene() { return game.scene(); }
    void Tap(const std::string& path) {
        GameObject* o = sdl::FindByPath(scene(), path);
        ASSERT_NE(o, nullptr) << path;
        scene().Touch(sdl::ScreenPointOf(scene(), *o));
    }
    void Idle() {
        std::string why;
        ASSERT_TRUE(sdl::RunUntilIdle(scene(), 600, &why)) << why;
    }
    // Texts shown now whose letters come out smaller than readable, with their size in pixels.
    std::vector<std::string> SmallTexts() {
        std::vector<std::string> small;
        scene().Visit([&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            auto* view = o.GetComponent<engine::TextView>();
            auto* rect = o.GetComponent<engine::UiRect>();
            auto* entry = o.GetComponent<engine::TextEntry>();
            if (!rect || (!view && !entry)) return;
            std::string text = entry ? entry->shownText() : view->text;
            if (text.empty()) return;
            sdl::TextStyle style;
            if (view) style = {view->fontSize, view->color, view->align, view->bold, view->ellipsis};
            else style.fontSize = rect->size.y * 0.5f;
            const float units = game.renderer->text().FittedSize(text, rect->size, style);
            const float pixels = units * o.lossyScale().y * scene().CanvasScale();
            if (pixels < kReadablePixels) small.push_back("\"" + text + "\" " + std::to_string(pixels) + " px at " + o.name());
        });
        return small;
    }
    void ExpectReadable(const char* screen) {
        for (const std::string& s : SmallTexts()) ADD_FAILURE() << screen << ": " << s;
    }
};

TEST_F(ReadableText, EveryScreenAtTheSmallestWindow) {
    const std::string menu = "Canvas/ChallengeUIHandler/MainMenu_Panel";
    const std::string setup = "Canvas/ChallengeUIHandler/OfflineCanvas";
    scene().Start();
    Idle();
    ExpectReadable("main menu");

    Tap(menu + "/Button_PlayWithFriends");
    Idle();
    Tap(setup + "/LocalPanel/4p");
    Tap(setup + "/LocalPanel/1/Field/InputField");
    scene().TypeText("WWWWWWWWWWWW");  // the widest name the field takes
    Tap(setup + "/LocalPanel/2/Field/InputField");
    scene().TypeText("\u0645\u062D\u0645\u062F \u0639\u0628\u062F\u0627\u0644\u0644\u0647");
    Tap(setup + "/LocalPanel/3/Field/InputField");
    scene().TypeText("\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F\u0915\u0941\u092E\u093E\u0930");
    ExpectReadable("friends panel");

    Tap(setup + "/LocalPanel/Button_Start");
    Idle();
    ExpectReadable("a four-seat match");

    Tap("BoardCanvas/OfflineGamePlaySeatsUI/Profile_1/Button_RemovePlayerFromBoard");
    Idle();
    ExpectReadable("the removal question");
    Tap("Canvas/OfflineGamePlayUI/RemovePlayerConfirmationPanel/Panel_RemoveConfirmationDialogue/Button_No");
    Idle();

    scene().PressBackKey();
    Idle();
    ExpectReadable("the quit question");
}

}  // namespace
