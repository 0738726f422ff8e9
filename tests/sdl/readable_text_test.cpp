// At the smallest window the game allows, every text on every screen stays readable; on a phone's
// screen (412 x 915 CSS pixels), the level texts are at least 14 CSS pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_ui_handler.h"
#include "challenge/level_tips.h"
#include "platform/sdl/app.h"
#include "platform/sdl/fast_clock.h"
#include "platform/sdl/script.h"
#include "scene/game_scene.h"
#include "sdl_fixture.h"

namespace {

using engine::GameObject;

constexpr float kReadablePixels = 10;  // the smallest text height (one em) a person reads at arm's length

class TextSizes : public ::testing::Test {
protected:
    TextSizes(engine::Vec2 screen, float smallest) : game{screen, scene::BuildGameScene}, smallest_(smallest) {}
    sdltest::DrawFixture game;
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
    // Texts shown now whose letters come out smaller than readable, with their size in pixels;
    // with `under`, only texts inside those objects.
    std::vector<std::string> SmallTexts(const std::vector<std::string>& under = {}) {
        std::vector<std::string> small;
        std::vector<GameObject*> roots;
        for (const std::string& path : under)
            if (GameObject* o = sdl::FindByPath(scene(), path)) roots.push_back(o);
        auto inside = [&](const GameObject& o) {
            if (under.empty()) return true;
            for (const GameObject* at = &o; at; at = at->parent())
                for (GameObject* root : roots)
                    if (at == root) return true;
            return false;
        };
        auto inWorld = [](const GameObject& o) {
            const GameObject* root = &o;
            while (root->parent()) root = root->parent();
            return root->name() == "World";
        };
        scene().Visit([&](GameObject& o) {
            if (!o.activeInHierarchy() || !inside(o)) return;
            auto* view = o.GetComponent<engine::TextView>();
            auto* rect = o.GetComponent<engine::UiRect>();
            auto* entry = o.GetComponent<engine::TextEntry>();
            if (!rect || (!view && !entry)) return;
            std::string text = entry ? entry->shownText() : view->text;
            if (text.empty()) return;
            sdl::TextStyle style;
            if (view) style = {view->fontSize, view->color, view->align, view->bold, view->ellipsis, view->wrapAt};
            else style.fontSize = rect->size.y * 0.5f;
            const float units = game.renderer->text().FittedSize(text, rect->size, style);
            // A board text is seen through the camera, the interface through the canvas.
            const float pixels = inWorld(o) ? std::abs(scene().WorldToScreen(o.position()).y -
                                                       scene().WorldToScreen(o.position() + engine::Vec3{0, units * o.lossyScale().y, 0}).y)
                                            : units * o.lossyScale().y * scene().CanvasScale();
            if (pixels < smallest_) small.push_back("\"" + text + "\" " + std::to_string(pixels) + " px at " + o.name());
        });
        return small;
    }
    void ExpectReadable(const std::string& screen, const std::vector<std::string>& under = {}) {
        for (const std::string& s : SmallTexts(under)) ADD_FAILURE() << screen << ": " << s;
    }

private:
    float smallest_;
};

class ReadableText : public TextSizes {
protected:
    ReadableText()
        : TextSizes({static_cast<float>(sdl::kMinimumWindow.x), static_cast<float>(sdl::kMinimumWindow.y)}, kReadablePixels) {}
};

class LevelTextsOnAPhone : public TextSizes {
protected:
    static constexpr float kPhoneTextPixels = 14;  // CSS pixels: one pixel of this window is one of the page
    LevelTextsOnAPhone() : TextSizes({412, 915}, kPhoneTextPixels) {}
    const std::vector<std::string> kLevelParts{"Canvas/ChallengeUIHandler/Level_Screen", "Canvas/ChallengeGamePlayUI",
                                               "World/GamePlay"};
    void Frames(double seconds) {
        for (int f = 0; f < seconds * 60; ++f) scene().Step(1.0 / 60);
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

TEST_F(LevelTextsOnAPhone, TheLevelScreenEveryShippedLevelAndItsPanels) {
    scene().Start();
    scene().settings().SetInt("CheckComplete", 1);  // every tile open, with its stars
    scene().settings().SetString("StarString", std::string(200, '3'));
    auto* ui = ChallengeUIHandler::instance;
    ASSERT_NE(ui, nullptr);
    ui->Generate();
    Idle();
    Tap("Canvas/ChallengeUIHandler/MainMenu_Panel/Button_Challenges");
    Idle();
    ExpectReadable("the level screen", kLevelParts);

    ChallengeGameplayManager* manager = ui->ChallengeGameplayManagerRef.get();
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < manager->levelCount(); ++i) {
        ui->Level_Button(i);
        Frames(LevelTips::kOpenDelaySeconds + 0.1);  // the pieces pop in, and a first-time note opens
        if (auto* tips = LevelTips::instance; tips && tips->panel && tips->panel->activeSelf()) {
            ExpectReadable("the note on level " + std::to_string(i + 1), kLevelParts);
            tips->Close();
            Frames(1.1);
        }
        ExpectReadable("level " + std::to_string(i + 1), kLevelParts);
    }
    ui->ChallengeOver(false, LevelLoss::Bomb);
    Frames(2);
    ExpectReadable("the failed-level panel", kLevelParts);
    ui->Restart_Button();
    ui->ChallengeOver(true);
    Frames(2);
    ExpectReadable("the won-level panel", kLevelParts);
}

// A caption that runs to the edges of its button reads as cramped: every button's caption keeps
// a margin on either side.
TEST(ButtonCaptions, KeepAMarginInsideTheirButtons) {
    constexpr float kMarginShare = 0.12f;  // of the button's width, on each side
    sdltest::DrawFixture game{{540, 1170}, scene::BuildGameScene};
    game.scene().Start();
    std::vector<std::string> cramped;
    game.scene().Visit([&](GameObject& o) {
        auto* button = o.GetComponent<engine::Button>();
        auto* rect = o.GetComponent<engine::UiRect>();
        GameObject* caption = o.Find("Text");
        auto* view = caption ? caption->GetComponent<engine::TextView>() : nullptr;
        auto* captionRect = caption ? caption->GetComponent<engine::UiRect>() : nullptr;
        if (!button || !rect || !view || !captionRect || view->text.empty() || view->text.find('\n') != std::string::npos) return;
        // A caption across the button's middle (not a line of a richer row, such as a rule with its tick box).
        if (caption->localPosition.x != 0 || captionRect->size.x < 0.8f * rect->size.x) return;
        const sdl::TextStyle style{view->fontSize, view->color, view->align, view->bold, view->ellipsis, view->wrapAt};
        sdl::TextRenderer& text = game.renderer->text();
        const float width = text.source().Shape(view->text, view->bold).width * text.FittedSize(view->text, captionRect->size, style);
        if (width > rect->size.x * (1 - 2 * kMarginShare))
            cramped.push_back(o.name() + " \"" + view->text + "\": " + std::to_string(width) + " of " + std::to_string(rect->size.x));
    });
    for (const std::string& c : cramped) ADD_FAILURE() << c;
}

}  // namespace
