/*
 * Turns the house rules into a page of switches, mostly driven by one table. A click on an option
 * goes through Change, which alters the shared OfflineGamePlayManager::houseRules and passes the
 * result to the settings. The click handlers leave the highlights alone: RulesPageState reads the
 * same rules every frame and shows or hides the marks. BuildRulesPage has to run before
 * OpenRulesPage can find the panel, and closing relies on the StackManager that opening pushed it
 * on.
 */
#include "scene/rules_page.h"

#include <functional>
#include <vector>

#include "art/canvas.h"
#include "art/pictures.h"
#include "classic/offline_game_play_manager.h"
#include "classic/setup_memory.h"
#include "scene/ui_widgets.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace scene {

namespace {

using namespace widgets;
using classic_rules::HouseRules;
using classic_rules::TurnSpeed;

struct RuleRow {
    const char* key;  // the rule's name in lists and files
    const char* title;
    const char* line;
    const char* shortName;  // in the rule hint
    // Pointer to the bool member that this row switches. It lets one click handler and one hint
    // loop serve every row without naming the rule.
    bool HouseRules::*flag;
};
// The order here is both the order of the rows down the page and the order of the names in the
// hint.
constexpr RuleRow kRows[] = {
    {"plain-dice", "Plain dice", "Fair throws; a third six in a row ends the turn", "Plain dice", &HouseRules::plainDice},
    {"no-safe", "No safe squares", "Stars and start squares protect nobody", "No safe squares", &HouseRules::noSafeSquares},
    {"blocks", "Blocks", "Two tokens of one colour close their square", "Blocks", &HouseRules::blocks},
    {"leave-on-1", "Leave the yard on a 1 or a 6", "A 1 also brings a token out", "Leave on a 1", &HouseRules::leaveOnOne},
    {"teams", "Teams, two against two", "Four players: facing corners play together", "Teams", &HouseRules::teams},
};

engine::ObjRef pagePanel;  // the page of the scene built last (none once that scene is gone)

void Click() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
}

// Changes the chosen house rules and remembers them.
void Change(const std::function<void(HouseRules&)>& change, engine::Settings& settings) {
    Click();
    change(OfflineGamePlayManager::houseRules);
    // Comes after the change, so that the settings get the new rules and not those from before the
    // click.
    setup_memory::RememberHouseRules(settings, OfflineGamePlayManager::houseRules);
}

// Shows each highlight while its option is chosen, checked every frame.
class RulesPageState : public engine::Component {
public:
    // Each pair is an object and the test for showing it. The page adds two pairs per rule row,
    // for the highlight and the tick, and one per speed.
    std::vector<std::pair<engine::ObjRef, std::function<bool(const HouseRules&)>>> shows;
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh() {
        for (auto& [obj, when] : shows)
            if (obj) obj->SetActive(when(OfflineGamePlayManager::houseRules));
    }
};

}  // namespace

engine::GameObject& BuildRulesPage(engine::GameObject& layer, engine::Vec2 screenSize) {
    auto& panel = ModalLayer(layer, "RulesPanel", screenSize);
    auto& card = Card(panel, "Card", {0, 0}, {960, 1560});
    Label(card, "Title", {-20, 690}, {640, 100}, "House rules", 70, Ink(), true);
    TextButton(card, "Button_Close", {410, 710}, {110, 110}, StopFill(), "X", 56, [] {
        Click();
        if (auto* stack = StackManager::instance) stack->ClosePopUp();
    });
    auto& state = panel.AddComponent<RulesPageState>();
    // The click handlers keep a reference to these settings, so the settings must live at least as
    // long as the buttons.
    engine::Settings& settings = layer.scene().settings();

    for (size_t i = 0; i < std::size(kRows); ++i) {
        const RuleRow& row = kRows[i];
        // The five rows are centred at 530, 345, 160, -25 and -210. A sixth would land at -395 and
        // cover the speed label at -420, so another rule needs a new arrangement.
        const float y = 530 - 185.0f * static_cast<float>(i);
        auto flag = row.flag;
        auto& button = ButtonBox(card, std::string("Rule_") + row.key, {0, y}, {880, 165}, ChoiceFill(),
                                 [flag, &settings] { Change([flag](HouseRules& h) { h.*flag = !(h.*flag); }, settings); });
        // Has to be added before the box and the texts, because the highlight is expected as the
        // button's child 0.
        auto& highlight = AddSelectionHighlight(button);
        state.shows.push_back({&highlight, [flag](const HouseRules& h) { return h.*flag; }});
        // A tick box on the left shows the switch also to those who cannot tell the colours apart.
        auto& box = Picture(button, "Box", {-375, 0}, {90, 90}, art::Panel({90, 90}, engine::Color::White(), 20));
        auto& tick = Label(box, "Tick", {0, 0}, {80, 80}, "\u2713", 64, Ink(), true);
        state.shows.push_back({&tick, [flag](const HouseRules& h) { return h.*flag; }});
        Label(button, "Text", {60, 30}, {700, 70}, row.title, 50, Ink(), true);
        Label(button, "Line", {60, -36}, {700, 50}, row.line, 34, SoftInk());
    }

    Label(card, "Label_Speed", {0, -420}, {800, 60}, "Turn speed", 46, SoftInk());
    const float speedX[3] = {-290, 0, 290};
    for (TurnSpeed speed : {TurnSpeed::Normal, TurnSpeed::Fast, TurnSpeed::Instant}) {
        // The enum value serves as an index into speedX, so it has to lie between 0 and 2; a
        // further speed would need a position of its own.
        const int k = static_cast<int>(speed);
        const std::string name = classic_rules::SpeedName(speed);
        std::string caption = name;
        // Capitalises by character arithmetic: for "normal", 'n' (110) - 97 + 65 gives 78, which
        // is 'N'. This holds only for a name that is not empty and starts with a small letter from
        // a to z.
        caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
        auto& button = ButtonBox(card, "Speed_" + name, {speedX[k], -535}, {260, 120}, ChoiceFill(),
                                 [speed, &settings] { Change([speed](HouseRules& h) { h.speed = speed; }, settings); });
        auto& highlight = AddSelectionHighlight(button);
        AddCaption(button, caption, 52, Ink());
        state.shows.push_back({&highlight, [speed](const HouseRules& h) { return h.speed == speed; }});
    }

    TextButton(card, "Button_Done", {0, -680}, {480, 140}, GoFill(), "Done", 62, [] {
        Click();
        if (auto* stack = StackManager::instance) stack->ClosePopUp();
    });
    panel.SetActive(false);
    pagePanel = &panel;
    return panel;
}

void OpenRulesPage() {
    Click();
    engine::GameObject* panel = pagePanel.get();
    // Nothing opens without a stack, since both of the page's closing buttons go through
    // ClosePopUp and could not take away a page that was never pushed.
    if (!panel || !StackManager::instance) return;
    panel->SetActive(true);
    StackManager::instance->Push(panel);
}

engine::GameObject& RulesPageButton(engine::GameObject& panel, engine::Vec2 position) {
    return TextButton(panel, "Button_Rules", position, {230, 150}, AltFill(), "Rules", 54, OpenRulesPage);
}

// Normal speed counts as nothing to mention. With Teams on at normal speed the result is "House
// rules: Teams"; with no rule on at fast speed it is just "fast turns", without the prefix.
std::string HouseRulesHint(const HouseRules& house) {
    std::string names;
    for (const RuleRow& row : kRows)
        if (house.*(row.flag)) names += (names.empty() ? "" : ", ") + std::string(row.shortName);
    std::string speed = house.speed == TurnSpeed::Normal ? "" : std::string(classic_rules::SpeedName(house.speed)) + " turns";
    if (names.empty() && speed.empty()) return "";
    if (names.empty()) return speed;
    return "House rules: " + names + (speed.empty() ? "" : " \u00b7 " + speed);
}

}  // namespace scene
