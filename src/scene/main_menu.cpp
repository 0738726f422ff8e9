/*
 * Builds the main menu with its buttons, the rule set choice and the top bar, and attaches small
 * components that keep it current. The buttons hold no controllers: each press looks up the
 * running instance and does nothing without one. The hint and the continue offer are refreshed
 * every frame from shared state, so nobody has to notify them. The column layout runs after the
 * offer, because it takes the board picture's upright place from what the offer has just written.
 */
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
#include "scene/rules_page.h"
#include "scene/sound_switches.h"
#include "scene/ui_widgets.h"
#include "shell/quit_question.h"
#include "shell/sound_manager.h"

namespace scene {

namespace {

using namespace widgets;

// Keeps the hint under the rule set buttons on the rule set chosen for the next match.
class RuleSetHintText : public engine::Component {
public:
    // The text is read anew each frame, so a change of mode or house rules made on another panel
    // shows up without a call to this component.
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh() {
        if (auto* text = gameObject().GetComponent<engine::TextView>())
            text->text = RuleHint(OfflineGamePlayManager::offlineGamePlayMode, OfflineGamePlayManager::houseRules);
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
        // Without a keeper, or with one that has nothing kept, the button is hidden and the board
        // goes back to its full size.
        const bool offered = keeper && keeper->offer();
        if (button) button->SetActive(offered);
        if (offered && summary) summary->text = keeper->OfferSummary();
        if (engine::GameObject* board = boardPicture.get()) {
            const float side = offered ? main_menu_layout::kSmallBoardSide : main_menu_layout::kBoardSide;
            // Position and size are written every frame, offer or not. MenuColumns relies on this:
            // it reads the position back as the upright one.
            board->localPosition = {0, offered ? main_menu_layout::kSmallBoardY : main_menu_layout::kBoardY, 0};
            if (auto* rect = board->GetComponent<engine::UiRect>()) rect->size = {side, side};
        }
    }
};

// On a wide screen (a phone held sideways) the menu uses the width: title and board on the left,
// the buttons on the right, both drawn larger so that a button stays a finger's size; the top
// bar grows with them. Upright, everything stands where it was built.
class MenuColumns : public engine::Component {
public:
    void Awake() override {
        // Sorts the children by name into left and right column, keeping the place each was built
        // at. The names must match those used when the menu is built. A child with another name is
        // left alone unless it carries a PinToTopCorner.
        for (auto& child : gameObject().children()) {
            const std::string& name = child->name();
            if (name == "Title" || name == "Subtitle" || name == "BoardPicture" || name == "Button_Continue")
                items_.push_back({child.get(), child->localPosition, true});
            else if (name == "Button_PlayWithFriends" || name == "Button_PlayWithComputer" || name == "Button_Challenges" ||
                     name == "RuleSet")
                items_.push_back({child.get(), child->localPosition, false});
            else if (auto* pin = child->GetComponent<PinToTopCorner>())
                pins_.push_back(pin);
        }
    }
    void Start() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    // After the continue offer, which places the board picture (upright) every frame.
    void Update() override {
        // Only the board picture moves while upright, so its saved place is read again. This
        // depends on ContinueOffer having run earlier in the frame; otherwise the place read would
        // be the one Fit had already shifted, and a wide screen would shift it again and again.
        for (Item& item : items_)
            if (item.object->name() == "BoardPicture") item.upright = item.object->localPosition;
        Fit();
    }

private:
    struct Item {
        // A plain pointer, so the child must live as long as this component.
        engine::GameObject* object;
        engine::Vec3 upright;
        bool left;
    };
    // Where each column's items stand upright (their middle), and where the columns go when wide.
    static constexpr float kLeftMiddle = 345, kRightMiddle = -469, kWideMiddle = -80, kMaxScale = 1.75f;
    // Matches the 720 wide play buttons; the scale is measured against it.
    static constexpr float kColumnWidth = 720;

    // Computes places from the saved upright ones, never from the current ones, so it can run any
    // number of times with the same result.
    void Fit() {
        const engine::Vec2 canvas = scene().CanvasSize();
        // A square canvas counts as upright.
        const bool wide = canvas.x > canvas.y;
        // Each column gets half the canvas less 80 units. At 2320 wide that is 1080 / 720 = 1.5;
        // from 2680 on, the cap of 1.75 holds.
        const float scale = wide ? std::min(kMaxScale, (canvas.x / 2 - 80) / kColumnWidth) : 1.0f;
        for (Item& item : items_) {
            engine::GameObject& o = *item.object;
            const engine::Vec3 upright = item.upright;
            if (!wide) {
                // Puts back place and scale after the screen has been wide.
                o.localPosition = upright;
                o.localScale = engine::Vec3::One();
                continue;
            }
            const float middle = item.left ? kLeftMiddle : kRightMiddle;
            // Each column is centred a quarter of the canvas from the middle, and offsets grow
            // with the scale so that gaps keep their proportions. At 2320 wide (scale 1.5) the
            // Challenges button, upright at (-185, -490), goes to x = 580 - 277.5 = 302.5 and y =
            // -80 - 21 * 1.5 = -111.5.
            o.localPosition = {(item.left ? -1.0f : 1.0f) * canvas.x / 4 + upright.x * scale,
                               kWideMiddle + (upright.y - middle) * scale, upright.z};
            o.localScale = engine::Vec3::Uniform(scale);
        }
        for (PinToTopCorner* pin : pins_) pin->SetScale(wide ? scale : 1.0f);
    }
    std::vector<Item> items_;
    std::vector<PinToTopCorner*> pins_;
};

// The offer component sits on the menu, not on the button, because it has to bring the hidden
// button back.
void BuildContinueButton(engine::GameObject& menu, engine::GameObject& boardPicture) {
    auto& button = ButtonBox(menu, "Button_Continue", {0, main_menu_layout::kContinueY}, {720, 170}, GoFill(), [] {
        auto* keeper = ResumeKeeper::instance;
        // Asked again at the press, since the offer may have gone after the button was last
        // refreshed.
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

void BuildRuleSetChoice(engine::GameObject& menu) {
    auto& ruleSet = menu.AddChild("RuleSet");
    ruleSet.localPosition = {0, -730, 0};
    Label(ruleSet, "Label", {0, 100}, {700, 70}, "Rules", 46, engine::Color::White(), true);
    auto& indicator = ruleSet.AddComponent<StateIndicator>();
    const struct {
        const char* name;
        const char* caption;
        // Must name the same rule set as `mode`: the press passes the number on, while the
        // highlight compares the enum.
        int value;
        OfflineGamePlayMode mode;
        float x;
    } choices[] = {{"Classic", "Classic", 0, OfflineGamePlayMode::CLASSIC_MODE, -175},
                   {"Quick", "Quick", 1, OfflineGamePlayMode::QUICK_MODE, 175}};
    for (const auto& choice : choices) {
        // Copied into a local so that the callback owns it; `choices` is gone once this function
        // returns.
        int value = choice.value;
        auto& button = ButtonBox(ruleSet, choice.name, {choice.x, 0}, {330, 120}, ChoiceFill(), [value] {
            if (auto* menuCanvas = OfflineMainMenuCanvas::instance) menuCanvas->ChooseOfflineGamePlayMode(value);
        });
        auto& highlight = AddSelectionHighlight(button);
        AddCaption(button, choice.caption, 54, Ink());
        OfflineGamePlayMode mode = choice.mode;
        // The highlight follows the mode actually set, not the press, so it is also right when the
        // mode is changed elsewhere.
        indicator.Show(highlight, [mode] { return OfflineGamePlayManager::offlineGamePlayMode == mode; });
    }
    // Two lines when house rules are on.
    auto& hint = Label(ruleSet, "Hint", {0, -125}, {900, 96}, RuleSetHint(OfflineGamePlayManager::offlineGamePlayMode), 32,
                       art::Rgb(0xFFFFFF, 0.8f));
    // Replaces the text given above, which lacks the house rules, at its first refresh.
    hint.AddComponent<RuleSetHintText>();
}

// The top bar keeps to the screen's top corners whatever its size.
void BuildSwitches(engine::GameObject& menu, engine::Vec2 screenSize) {
    // These first places repeat the distances given to the pins, so change both together. On a
    // 1080 wide canvas `right` is 440, which is 100 from the edge, and the Exit button's -440 + 30
    // = -410 is 130 from the left edge.
    const float top = screenSize.y / 2 - 110;
    const float right = screenSize.x / 2 - 100;
    using Side = PinToTopCorner::Side;
    // Child 0 shows while sound is on, child 1 while it is off; the sound manager keeps them in step.
    BuildSoundButton(menu, {right, top}, false).AddComponent<PinToTopCorner>(Side::Right, engine::Vec2{100, 110});
    BuildVibrationButton(menu, {right - 160, top}).AddComponent<PinToTopCorner>(Side::Right, engine::Vec2{260, 110});

    auto& quit = TextButton(menu, "Button_Quit", {-right + 30, top}, {190, 130}, StopFill(), "Exit", 50, [] {
        // Opens the quit question rather than leaving at once.
        if (auto* quit = QuitQuestion::instance) quit->QuitPanelOpen(QuitQuestion::kQuitAppText);
    });
    quit.AddComponent<PinToTopCorner>(Side::Left, engine::Vec2{130, 110});
    TextButton(menu, "Button_Share", {-right + 250, top}, {210, 130}, AltFill(), "Share", 50, [] {
        if (auto* soundManager = SoundManager::instance) soundManager->PlaySound(soundManager->buttonClickSound);
        if (auto* share = ShareManager::instance) share->ShareGame();
    }).AddComponent<PinToTopCorner>(Side::Left, engine::Vec2{350, 110});
}

}  // namespace

const char* RuleSetHint(OfflineGamePlayMode mode) {
    // Any mode other than quick gets the classic text.
    return mode == OfflineGamePlayMode::QUICK_MODE ? "Quick: enter home after a capture, first token home wins"
                                                   : "Classic: bring all four tokens home to win";
}

std::string RuleHint(OfflineGamePlayMode mode, const classic_rules::HouseRules& house) {
    const std::string houseRules = HouseRulesHint(house);
    // The line break is added only when there are house rules to show, so the hint has no empty
    // second line.
    return houseRules.empty() ? std::string(RuleSetHint(mode)) : std::string(RuleSetHint(mode)) + "\n" + houseRules;
}

// The board picture comes before the continue button, whose offer resizes it.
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
        if (auto* setup = OfflineMainMenuCanvas::instance) setup->LocalPanelOpen();
    });
    TextButton(menu, "Button_PlayWithComputer", {0, -320}, {720, 150}, AltFill(), "Play with Computer", 54, [] {
        if (auto* setup = OfflineMainMenuCanvas::instance) setup->ComputerPanelOpen();
    });
    // "Play Online" stands beside it (scene/online_panels.cpp).
    TextButton(menu, "Button_Challenges", {-185, -490}, {350, 150}, IconFill(), "Challenges", 46, [] {
        if (auto* ui = ChallengeUIHandler::instance) ui->Level_Screen_Open();
    });
    BuildRuleSetChoice(menu);
    BuildSwitches(menu, screenSize);
    // Added last, when the children it sorts by name are in place and after ContinueOffer, whose
    // result it reads each frame.
    menu.AddComponent<MenuColumns>();
    return menu;
}

}  // namespace scene
