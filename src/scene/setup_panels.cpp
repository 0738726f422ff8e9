/*
 * Builds the two setup panels and fills the option and row lists of the OfflineMainMenuCanvas on
 * their common layer. The builders write to the menu they are passed, whereas the option and start
 * buttons ask Menu() for the current instance when clicked and do nothing if there is none. A
 * click passes on the chosen count or colour and leaves the highlights to the menu. The name
 * fields of the local panel are also linked by keyboard through LeaveNameField, which moves the
 * focus or starts the match.
 */
#include "scene/setup_panels.h"

#include <algorithm>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/pictures.h"
#include "challenge/challenge_ui_handler.h"
#include "classic/offline_main_menu_canvas.h"
#include "engine/unicode_text.h"
#include "scene/ui_widgets.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace scene {

namespace {

using namespace widgets;

constexpr engine::Vec2 kCountButtonSize{210, 120};
// Indexed by the player count less two: 2 stands at -250, 3 at 0 and 4 at 250. With buttons 210
// wide, the step of 250 leaves 40 between them.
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
    // Collected anew at each key, because the rows on show can change. Only fields that are active
    // together with all their parents take part, in row order.
    std::vector<engine::TextEntry*> shown;
    for (int row = 0; row < static_cast<int>(menu->PlayerListLocalPanel.size()); ++row)
        if (engine::TextEntry* entry = menu->NameEntry(row); entry && entry->gameObject().activeInHierarchy())
            shown.push_back(entry);
    auto at = std::find(shown.begin(), shown.end(), &from);
    // A field that is not among the shown ones moves no focus. Past this check there is at least
    // one field, so the division by n below is valid.
    if (at == shown.end()) return;
    const size_t i = static_cast<size_t>(at - shown.begin()), n = shown.size();
    engine::Scene& scene = from.scene();
    if (key == engine::TextEntry::Key::Enter && i + 1 == n) {
        // The focus is dropped first, so that the match does not start with a name field still
        // holding it.
        scene.Focus(nullptr);
        menu->PlayWithLocalPlayer();
        return;
    }
    // With three fields shown, Tab in the last gives (2 + 1) % 3 = 0 and shift-tab in the first
    // gives (0 + 3 - 1) % 3 = 2. The index is unsigned, so n is added before the 1 is taken away;
    // 0 - 1 would wrap to a huge number. Enter before the last field moves on just as Tab does.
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

// The index counts from 0, but the row's name, its badge and the placeholder count from 1: index 0
// gives row "1" with "Player 1".
engine::GameObject& BuildNameRow(engine::GameObject& panel, int index, float y) {
    const std::string number = std::to_string(index + 1);
    auto& row = Group(panel, number, {0, y}, {820, 130});

    // Built ahead of the field to keep the field in second place; another child put in front would
    // shift it.
    auto& badge = Picture(row, "Badge", {-350, 0}, {104, 104}, art::Panel({104, 104}, IconFill(), 52));
    Label(badge, "Text", {0, 2}, {80, 80}, number, 54, engine::Color::White(), true);

    // The name entry sits under the row's second child.
    auto& field = Picture(row, "Field", {60, 0}, {660, 112}, art::Panel({660, 112}, engine::Color::White(), 26));
    auto& input = field.AddChild("InputField");
    input.AddComponent<engine::UiRect>(engine::Vec2{620, 100});
    auto& entry = input.AddComponent<engine::TextEntry>();
    entry.placeholder = "Player " + number;
    entry.characterLimit = engine::kNameCharacterLimit;
    // The handler is stored in the very entry it refers to. It passes that entry along so that
    // LeaveNameField can find its place among the shown fields.
    entry.onLeave = [&entry](engine::TextEntry::Key key) { LeaveNameField(entry, key); };
    return row;
}

engine::GameObject& BuildLocalPanel(engine::GameObject& layer, engine::Vec2 screenSize, OfflineMainMenuCanvas& menu) {
    auto& panel = ModalLayer(layer, "LocalPanel", screenSize);
    // Title, buttons and name rows here are children of the panel, beside the card, while in the
    // computer panel they hang from the card. Paths differ accordingly: "LocalPanel/2p", but
    // "ComputerPanel/BG/2player".
    Card(panel, "Card", {0, 0}, {940, 1360});
    Label(panel, "Title", {-20, 580}, {640, 100}, "Play with Friends", 70, Ink(), true);
    TextButton(panel, "Button_Close", {400, 610}, {110, 110}, StopFill(), "X", 56, CloseTopPanel);

    Label(panel, "Label_Players", {0, 450}, {800, 60}, "Number of players", 46, SoftInk());
    for (int count = 2; count <= 4; ++count) {
        auto& button = OptionButton(panel, std::to_string(count) + "p", {kCountButtonX[count - 2], 330},
                                    std::to_string(count), [count] {
                                        if (auto* m = Menu()) m->PlayerButtonSelectMethod(count);
                                    });
        // Added in rising order, so index 0 stands for two players and index 2 for four. Changing
        // the build order would change what a position in the list means.
        menu.playerbuttoninlocal.push_back(&button);
    }

    Label(panel, "Label_Names", {0, 195}, {800, 60}, "Player names", 46, SoftInk());
    for (int i = 0; i < 4; ++i) {
        // The rows are centred at 80, -75, -230 and -385. Being 130 high they leave 25 between
        // them, and the last ends at -450, just above the start button's top edge at -480.
        auto& row = BuildNameRow(panel, i, 80 - 155.0f * i);
        menu.PlayerListLocalPanel.push_back(&row);
    }

    TextButton(panel, "Button_Start", {0, -555}, {540, 150}, GoFill(), "Start", 66, [] {
        if (auto* m = Menu()) m->PlayWithLocalPlayer();
    });
    panel.SetActive(false);
    return panel;
}

engine::GameObject& BuildComputerPanel(engine::GameObject& layer, engine::Vec2 screenSize,
                                       OfflineMainMenuCanvas& menu) {
    auto& panel = ModalLayer(layer, "ComputerPanel", screenSize);
    auto& card = Card(panel, "BG", {0, 0}, {940, 1240});
    Label(card, "Title", {-20, 520}, {640, 100}, "Play with Computer", 70, Ink(), true);
    TextButton(card, "Button_Close", {400, 550}, {110, 110}, StopFill(), "X", 56, CloseTopPanel);

    Label(card, "Label_Players", {0, 390}, {800, 60}, "Number of players", 46, SoftInk());
    for (int count = 2; count <= 4; ++count) {
        auto& button = OptionButton(card, std::to_string(count) + "player", {kCountButtonX[count - 2], 270},
                                    std::to_string(count), [count] {
                                        if (auto* m = Menu()) m->CompuerPanelPlayerSelectMethod(count);
                                    });
        menu.PlayerListComputerPanel.push_back(&button);
    }

    Label(card, "Label_Colour", {0, 120}, {800, 60}, "Your colour", 46, SoftInk());
    // List order is the colour index: red, green, yellow, blue.
    const char* colourNames[4] = {"R", "G", "Y", "B"};
    for (int colour = 0; colour < 4; ++colour) {
        // The centres lie at -300, -100, 100 and 300, which leaves 40 between buttons 160 wide.
        auto& button = ButtonBox(card, colourNames[colour], {-300 + 200.0f * colour, -20}, {160, 160},
                                 art::SeatColour(colour), [colour] {
                                     if (auto* m = Menu()) m->SelectColorInComputer(colour);
                                 });
        // At 230 wide the ring sticks out 35 on each side of its button, less than the gap, so it
        // does not reach the neighbour. It has the same name as the highlight of the count
        // buttons.
        auto& ring = Picture(button, "Image", {0, 0}, {230, 230}, art::Highlight());
        ring.SetActive(false);
        menu.CompuerColorSelectButtonList.push_back(&button);
    }
    Label(card, "Label_Hint", {0, -175}, {840, 56}, "You play from the bottom-left corner", 38, SoftInk());

    TextButton(card, "Button_Start", {0, -450}, {540, 150}, GoFill(), "Start", 66, [] {
        if (auto* m = Menu()) m->PlayWithComputer();
    });
    panel.SetActive(false);
    return panel;
}

}  // namespace

SetupPanels BuildSetupPanels(engine::GameObject& parent, engine::Vec2 screenSize) {
    SetupPanels panels;
    // A plain container: it must not catch touches itself, since it stays shown after a panel closes.
    auto& layer = parent.AddChild("OfflineCanvas");
    // Has to exist before the panels, because both builders append to its lists. They do not clear
    // them first, so they count on a new menu with empty lists.
    auto& menu = layer.AddComponent<OfflineMainMenuCanvas>();
    panels.layer = &layer;
    panels.menu = &menu;
    panels.localPanel = &BuildLocalPanel(layer, screenSize, menu);
    panels.computerPanel = &BuildComputerPanel(layer, screenSize, menu);
    return panels;
}

}  // namespace scene
