#include "scene/setup_panels.h"

#include <algorithm>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/pictures.h"
#include "classic/computer_level.h"
#include "classic/offline_main_menu_canvas.h"
#include "engine/unicode_text.h"
#include "scene/rules_page.h"
#include "scene/ui_widgets.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace scene {

namespace {

using namespace widgets;

constexpr engine::Vec2 kCountButtonSize{210, 120};
const float kCountButtonX[3] = {-250, 0, 250};

// The panels' close button: the same as the back key in the menus.
void CloseTopPanel() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
    if (auto* stack = StackManager::instance) stack->ClosePopUp();
}

OfflineMainMenuCanvas* Menu() { return OfflineMainMenuCanvas::instance; }

// Tab and Enter go on to the next shown name field and shift-tab back; Tab wraps round, Enter in
// the last field starts the match.
void LeaveNameField(engine::TextEntry& from, engine::TextEntry::Key key) {
    OfflineMainMenuCanvas* menu = Menu();
    if (!menu) return;
    std::vector<engine::TextEntry*> shown;
    for (int row = 0; row < static_cast<int>(menu->PlayerListLocalPanel.size()); ++row)
        if (engine::TextEntry* entry = menu->NameEntry(row); entry && entry->gameObject().activeInHierarchy())
            shown.push_back(entry);
    auto at = std::find(shown.begin(), shown.end(), &from);
    if (at == shown.end()) return;
    const size_t i = static_cast<size_t>(at - shown.begin()), n = shown.size();
    engine::Scene& scene = from.scene();
    if (key == engine::TextEntry::Key::Enter && i + 1 == n) {
        scene.Focus(nullptr);
        menu->PlayWithLocalPlayer();
        return;
    }
    scene.Focus(shown[key == engine::TextEntry::Key::BackTab ? (i + n - 1) % n : (i + 1) % n]);
}

// An option button: selection highlight "Image" first, then its caption.
engine::GameObject& OptionButton(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                                 const std::string& caption, std::function<void()> onClick) {
    auto& button = ButtonBox(parent, name, position, kCountButtonSize, ChoiceFill(), std::move(onClick));
    AddSelectionHighlight(button);
    AddCaption(button, caption, 64, Ink());
    return button;
}

engine::GameObject& BuildNameRow(engine::GameObject& panel, int index, float y) {
    const std::string number = std::to_string(index + 1);
    auto& row = Group(panel, number, {0, y}, {820, 130});

    auto& badge = Picture(row, "Badge", {-350, 0}, {104, 104}, art::Panel({104, 104}, IconFill(), 52));
    Label(badge, "Text", {0, 2}, {80, 80}, number, 54, engine::Color::White(), true);

    // The name entry sits under the row's second child.
    auto& field = Picture(row, "Field", {60, 0}, {660, 112}, art::Panel({660, 112}, engine::Color::White(), 26));
    auto& input = field.AddChild("InputField");
    input.AddComponent<engine::UiRect>(engine::Vec2{620, 100});
    auto& entry = input.AddComponent<engine::TextEntry>();
    entry.placeholder = "Player " + number;
    entry.characterLimit = engine::kNameCharacterLimit;
    entry.onLeave = [&entry](engine::TextEntry::Key key) { LeaveNameField(entry, key); };
    return row;
}

engine::GameObject& BuildLocalPanel(engine::GameObject& layer, engine::Vec2 screenSize, OfflineMainMenuCanvas& menu) {
    auto& panel = ModalLayer(layer, "LocalPanel", screenSize);
    Card(panel, "Card", {0, 0}, {940, 1360});
    Label(panel, "Title", {-20, 580}, {640, 100}, "Play with Friends", 70, Ink(), true);
    TextButton(panel, "Button_Close", {400, 610}, {110, 110}, StopFill(), "X", 56, CloseTopPanel);

    Label(panel, "Label_Players", {0, 450}, {800, 60}, "Number of players", 46, SoftInk());
    for (int count = 2; count <= 4; ++count) {
        auto& button = OptionButton(panel, std::to_string(count) + "p", {kCountButtonX[count - 2], 330},
                                    std::to_string(count), [count] {
                                        if (auto* m = Menu()) m->PlayerButtonSelectMethod(count);
                                    });
        menu.playerbuttoninlocal.push_back(&button);
    }

    Label(panel, "Label_Names", {0, 195}, {800, 60}, "Player names", 46, SoftInk());
    for (int i = 0; i < 4; ++i) {
        auto& row = BuildNameRow(panel, i, 80 - 155.0f * i);
        menu.PlayerListLocalPanel.push_back(&row);
    }

    TextButton(panel, "Button_Start", {130, -555}, {540, 150}, GoFill(), "Start", 66, [] {
        if (auto* m = Menu()) m->PlayWithLocalPlayer();
    });
    RulesPageButton(panel, {-330, -555});
    panel.SetActive(false);
    return panel;
}

engine::GameObject& BuildComputerPanel(engine::GameObject& layer, engine::Vec2 screenSize,
                                       OfflineMainMenuCanvas& menu) {
    auto& panel = ModalLayer(layer, "ComputerPanel", screenSize);
    auto& card = Card(panel, "BG", {0, 0}, {940, 1420});
    Label(card, "Title", {-20, 610}, {640, 100}, "Play with Computer", 70, Ink(), true);
    TextButton(card, "Button_Close", {400, 640}, {110, 110}, StopFill(), "X", 56, CloseTopPanel);

    Label(card, "Label_Players", {0, 480}, {800, 60}, "Number of players", 46, SoftInk());
    for (int count = 2; count <= 4; ++count) {
        auto& button = OptionButton(card, std::to_string(count) + "player", {kCountButtonX[count - 2], 360},
                                    std::to_string(count), [count] {
                                        if (auto* m = Menu()) m->CompuerPanelPlayerSelectMethod(count);
                                    });
        menu.PlayerListComputerPanel.push_back(&button);
    }

    Label(card, "Label_Colour", {0, 210}, {800, 60}, "Your colour", 46, SoftInk());
    // List order is the colour index: red, green, yellow, blue.
    const char* colourNames[4] = {"R", "G", "Y", "B"};
    for (int colour = 0; colour < 4; ++colour) {
        auto& button = ButtonBox(card, colourNames[colour], {-300 + 200.0f * colour, 70}, {160, 160},
                                 art::SeatColour(colour), [colour] {
                                     if (auto* m = Menu()) m->SelectColorInComputer(colour);
                                 });
        auto& ring = Picture(button, "Image", {0, 0}, {230, 230}, art::Highlight());
        ring.SetActive(false);
        menu.CompuerColorSelectButtonList.push_back(&button);
    }
    Label(card, "Label_Hint", {0, -85}, {840, 56}, "You play from the bottom-left corner", 38, SoftInk());

    Label(card, "Label_Level", {0, -200}, {800, 60}, "Computer", 46, SoftInk());
    // List order is the level: Easy, Medium, Hard.
    for (int level = 0; level < 3; ++level) {
        const char* name = classic_rules::LevelName(static_cast<classic_rules::ComputerLevel>(level));
        auto& button = ButtonBox(card, name, {-280 + 280.0f * level, -320}, {260, 120}, ChoiceFill(), [level] {
            if (auto* m = Menu()) m->SelectComputerLevel(level);
        });
        AddSelectionHighlight(button);
        AddCaption(button, name, 46, Ink());
        menu.ComputerLevelButtonList.push_back(&button);
    }

    TextButton(card, "Button_Start", {130, -540}, {540, 150}, GoFill(), "Start", 66, [] {
        if (auto* m = Menu()) m->PlayWithComputer();
    });
    RulesPageButton(card, {-330, -540});
    panel.SetActive(false);
    return panel;
}

}  // namespace

SetupPanels BuildSetupPanels(engine::GameObject& parent, engine::Vec2 screenSize) {
    SetupPanels panels;
    // A plain container: it must not catch touches itself, since it stays shown after a panel closes.
    auto& layer = parent.AddChild("OfflineCanvas");
    auto& menu = layer.AddComponent<OfflineMainMenuCanvas>();
    panels.layer = &layer;
    panels.menu = &menu;
    panels.localPanel = &BuildLocalPanel(layer, screenSize, menu);
    panels.computerPanel = &BuildComputerPanel(layer, screenSize, menu);
    BuildRulesPage(layer, screenSize);
    return panels;
}

}  // namespace scene
