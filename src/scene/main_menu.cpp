#include "scene/main_menu.h"

#include <utility>
#include <vector>

#include "art/canvas.h"
#include "art/pictures.h"
#include "art/sprite_cache.h"
#include "challenge/challenge_ui_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "resume/resume_keeper.h"
#include "services/share_manager.h"
#include "scene/ui_widgets.h"
#include "shell/sound_manager.h"

namespace scene {

namespace {

using namespace widgets;

constexpr float kIconUnits = 100;
constexpr int kIconPixels = 128;

// White speaker; with waves when on, with a cross when off.
engine::SpritePtr SpeakerIcon(bool on) {
    return art::CachedSprite(on ? "menu_speaker_on" : "menu_speaker_off", {kIconUnits, kIconUnits}, [on] {
        art::Canvas canvas = art::SpriteCanvas(kIconPixels, kIconPixels, {kIconUnits, kIconUnits});
        const engine::Color white = art::Rgb(0xFFFFFF);
        canvas.Fill(art::RoundCorners(art::Polygon{{{-36, -13}, {-18, -13}, {2, -32}, {2, 32}, {-18, 13}, {-36, 13}}}, 3),
                    white);
        if (on) {
            canvas.Fill(art::Arc{{4, 0}, 17, 4, -0.85f, 0.85f}, white);
            canvas.Fill(art::Arc{{4, 0}, 31, 4, -0.85f, 0.85f}, white);
        } else {
            canvas.Fill(art::Capsule{{16, -15}, {40, 15}, 4.5f}, white);
            canvas.Fill(art::Capsule{{16, 15}, {40, -15}, 4.5f}, white);
        }
        return canvas.ToImage();
    });
}

// White phone with shake marks when on, struck through when off.
engine::SpritePtr VibrationIcon(bool on) {
    return art::CachedSprite(on ? "menu_vibration_on" : "menu_vibration_off", {kIconUnits, kIconUnits}, [on] {
        art::Canvas canvas = art::SpriteCanvas(kIconPixels, kIconPixels, {kIconUnits, kIconUnits});
        const engine::Color white = art::Rgb(0xFFFFFF);
        canvas.Stroke(art::RoundedRect{{-15, -30}, {15, 30}, 7}, 6, white);
        canvas.Fill(art::Circle{{0, -21}, 3}, white);
        if (on) {
            for (float side : {-1.0f, 1.0f}) {
                canvas.Fill(art::Capsule{{side * 27, -13}, {side * 27, 13}, 3}, white);
                canvas.Fill(art::Capsule{{side * 38, -7}, {side * 38, 7}, 3}, white);
            }
        } else {
            canvas.Fill(art::Capsule{{-34, -34}, {34, 34}, 4.5f}, white);
        }
        return canvas.ToImage();
    });
}

// Shows each of its objects while its condition holds, checked every frame: the menu shows state
// kept elsewhere (the rule set of the next match, the vibration switch).
class StateIndicator : public engine::Component {
public:
    void Show(engine::GameObject& obj, std::function<bool()> when) { shows_.push_back({&obj, std::move(when)}); }
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh() {
        for (auto& [obj, when] : shows_)
            if (obj) obj->SetActive(when());
    }
    std::vector<std::pair<engine::ObjRef, std::function<bool()>>> shows_;
};

// Keeps the hint under the rule set buttons on the rule set chosen for the next match.
class RuleSetHintText : public engine::Component {
public:
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh() {
        if (auto* text = gameObject().GetComponent<engine::TextView>()) text->text = RuleSetHint(OfflineGamePlayManager::offlineGamePlayMode);
    }
};

// Shows "Continue" with the kept match's summary while there is one to continue, and makes room
// for it by drawing the board picture smaller.
class ContinueOffer : public engine::Component {
public:
    engine::ObjRef button, boardPicture;
    engine::Ref<engine::TextView> summary;
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh() {
        const ResumeKeeper* keeper = ResumeKeeper::instance;
        const bool offered = keeper && keeper->offer();
        if (button) button->SetActive(offered);
        if (offered && summary) summary->text = keeper->OfferSummary();
        if (engine::GameObject* board = boardPicture.get()) {
            const float side = offered ? main_menu_layout::kSmallBoardSide : main_menu_layout::kBoardSide;
            board->localPosition = {0, offered ? main_menu_layout::kSmallBoardY : main_menu_layout::kBoardY, 0};
            if (auto* rect = board->GetComponent<engine::UiRect>()) rect->size = {side, side};
        }
    }
};

void BuildContinueButton(engine::GameObject& menu, engine::GameObject& boardPicture) {
    auto& button = ButtonBox(menu, "Button_Continue", {0, main_menu_layout::kContinueY}, {720, 170}, GoFill(), [] {
        auto* keeper = ResumeKeeper::instance;
        if (!keeper || !keeper->offer()) return;
        // A level's start clicks by itself.
        if (auto* sound = SoundManager::instance; sound && keeper->offer()->classic()) sound->PlaySound(sound->buttonClickSound);
        keeper->Continue();
    });
    Label(button, "Text", {0, 28}, {680, 84}, "Continue", 62, engine::Color::White(), true);
    auto& summary = Label(button, "Summary", {0, -44}, {680, 50}, "", 36, art::Rgb(0xFFFFFF, 0.9f));
    button.SetActive(false);
    auto& offer = menu.AddComponent<ContinueOffer>();
    offer.button = &button;
    offer.boardPicture = &boardPicture;
    offer.summary = summary.GetComponent<engine::TextView>();
}

bool VibrationOn(const engine::Settings& settings) { return settings.GetInt(SoundManager::PREFS_VIBRATIONSTATUS, 0) == 1; }

void BuildRuleSetChoice(engine::GameObject& menu) {
    auto& ruleSet = menu.AddChild("RuleSet");
    ruleSet.localPosition = {0, -730, 0};
    Label(ruleSet, "Label", {0, 100}, {700, 70}, "Rules", 46, engine::Color::White(), true);
    auto& indicator = ruleSet.AddComponent<StateIndicator>();
    const struct {
        const char* name;
        const char* caption;
        int value;
        OfflineGamePlayMode mode;
        float x;
    } choices[] = {{"Classic", "Classic", 0, OfflineGamePlayMode::CLASSIC_MODE, -175},
                   {"Quick", "Quick", 1, OfflineGamePlayMode::QUICK_MODE, 175}};
    for (const auto& choice : choices) {
        int value = choice.value;
        auto& button = ButtonBox(ruleSet, choice.name, {choice.x, 0}, {330, 120}, ChoiceFill(), [value] {
            if (auto* menuCanvas = OfflineMainMenuCanvas::instance) menuCanvas->ChooseOfflineGamePlayMode(value);
        });
        auto& highlight = AddSelectionHighlight(button);
        AddCaption(button, choice.caption, 54, Ink());
        OfflineGamePlayMode mode = choice.mode;
        indicator.Show(highlight, [mode] { return OfflineGamePlayManager::offlineGamePlayMode == mode; });
    }
    auto& hint = Label(ruleSet, "Hint", {0, -105}, {900, 56}, RuleSetHint(OfflineGamePlayManager::offlineGamePlayMode), 32,
                       art::Rgb(0xFFFFFF, 0.8f));
    hint.AddComponent<RuleSetHintText>();
}

// The top bar keeps to the screen's top corners whatever its size.
void BuildSwitches(engine::GameObject& menu, engine::Vec2 screenSize) {
    const float top = screenSize.y / 2 - 110;
    const float right = screenSize.x / 2 - 100;
    using Side = PinToTopCorner::Side;
    // Child 0 shows while sound is on, child 1 while it is off; the sound manager keeps them in step.
    auto& sound = ButtonBox(menu, "Sound", {right, top}, {130, 130}, IconFill(), [] {
        if (auto* soundManager = SoundManager::instance) soundManager->Sound_Button();
    });
    sound.AddComponent<PinToTopCorner>(Side::Right, engine::Vec2{100, 110});
    Picture(sound, "SoundOn", {0, 4}, {88, 88}, SpeakerIcon(true));
    Picture(sound, "SoundOff", {0, 4}, {88, 88}, SpeakerIcon(false)).SetActive(false);

    auto& vibration = ButtonBox(menu, "Vibration", {right - 160, top}, {130, 130}, IconFill(), [] {
        if (auto* soundManager = SoundManager::instance) {
            soundManager->VibrationOnOff(!VibrationOn(soundManager->settings()));
            soundManager->PlaySound(soundManager->buttonClickSound);
        }
    });
    vibration.AddComponent<PinToTopCorner>(Side::Right, engine::Vec2{260, 110});
    auto& vibrationOn = Picture(vibration, "VibrationOn", {0, 4}, {88, 88}, VibrationIcon(true));
    auto& vibrationOff = Picture(vibration, "VibrationOff", {0, 4}, {88, 88}, VibrationIcon(false));
    auto& indicator = vibration.AddComponent<StateIndicator>();
    indicator.Show(vibrationOn, [&settings = menu.scene().settings()] { return VibrationOn(settings); });
    indicator.Show(vibrationOff, [&settings = menu.scene().settings()] { return !VibrationOn(settings); });

    auto& quit = TextButton(menu, "Button_Quit", {-right + 30, top}, {190, 130}, StopFill(), "Exit", 50, [] {
        if (auto* ui = ChallengeUIHandler::instance) ui->QuitPanelOpen("Are you sure you want to Quit ?");
    });
    quit.AddComponent<PinToTopCorner>(Side::Left, engine::Vec2{130, 110});
    TextButton(menu, "Button_Share", {-right + 250, top}, {210, 130}, AltFill(), "Share", 50, [] {
        if (auto* soundManager = SoundManager::instance) soundManager->PlaySound(soundManager->buttonClickSound);
        if (auto* share = ShareManager::instance) share->ShareGame();
    }).AddComponent<PinToTopCorner>(Side::Left, engine::Vec2{350, 110});
}

}  // namespace

const char* RuleSetHint(OfflineGamePlayMode mode) {
    return mode == OfflineGamePlayMode::QUICK_MODE ? "Quick: enter home after a capture, first token home wins"
                                                   : "Classic: bring all four tokens home to win";
}

engine::GameObject& BuildMainMenu(engine::GameObject& parent, engine::Vec2 screenSize) {
    auto& menu = parent.AddChild("MainMenu_Panel");
    menu.AddComponent<engine::UiRect>(screenSize);
    menu.AddComponent<engine::ImageView>().sprite = art::Background(screenSize);
    menu.AddComponent<CoverScreen>();

    Label(menu, "Title", {0, 660}, {900, 200}, "LUDO", 190, engine::Color::White(), true);
    Label(menu, "Subtitle", {0, 520}, {900, 70}, "Roll, race and capture!", 50, art::Rgb(0xFFFFFF, 0.85f));
    auto& boardPicture = Picture(menu, "BoardPicture", {0, main_menu_layout::kBoardY},
                                 {main_menu_layout::kBoardSide, main_menu_layout::kBoardSide}, art::BoardPicture(0));
    BuildContinueButton(menu, boardPicture);

    TextButton(menu, "Button_PlayWithFriends", {0, -150}, {720, 150}, GoFill(), "Play with Friends", 60, [] {
        if (auto* ui = ChallengeUIHandler::instance) ui->LocalPanelOpen();
    });
    TextButton(menu, "Button_PlayWithComputer", {0, -320}, {720, 150}, AltFill(), "Play with Computer", 60, [] {
        if (auto* ui = ChallengeUIHandler::instance) ui->ComputerPanelOpen();
    });
    // "Play Online" stands beside it (scene/online_panels.cpp).
    TextButton(menu, "Button_Challenges", {-185, -490}, {350, 150}, IconFill(), "Challenges", 60, [] {
        if (auto* ui = ChallengeUIHandler::instance) ui->Level_Screen_Open();
    });
    BuildRuleSetChoice(menu);
    BuildSwitches(menu, screenSize);
    return menu;
}

}  // namespace scene
