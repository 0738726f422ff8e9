#include "classic/offline_main_menu_canvas.h"

#include <algorithm>

#include "classic/offline_board_manager.h"
#include "classic/offline_game_play_manager.h"
#include "classic/setup_memory.h"
#include "services/admob_manager.h"
#include "shell/quit_question.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace {

constexpr int kMinPlayers = 2;
constexpr int kMaxPlayers = 4;
constexpr int kColourCount = 4;

void ClickSound() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
}

void Show(const engine::ObjRef& obj, bool active) {
    if (obj) obj->SetActive(active);
}

void ShowChild(const engine::ObjRef& parent, const std::string& path, bool active) {
    if (!parent) return;
    if (engine::GameObject* child = parent->Find(path)) child->SetActive(active);
}

void PushPopUp(const engine::ObjRef& panel) {
    if (auto* stack = StackManager::instance) stack->Push(panel.get());
}

// Shows the highlight (child 0) of entry `selected` only.
void Highlight(const std::vector<engine::ObjRef>& buttons, int selected) {
    for (const auto& button : buttons)
        if (button && button->childCount() > 0) button->Child(0)->SetActive(false);
    if (selected >= 0 && selected < static_cast<int>(buttons.size()) && buttons[selected] &&
        buttons[selected]->childCount() > 0)
        buttons[selected]->Child(0)->SetActive(true);
}

bool ValidPlayerCount(int players) { return players >= kMinPlayers && players <= kMaxPlayers; }
bool ValidColour(int colour) { return colour >= 0 && colour < kColourCount; }

}  // namespace

OfflineMainMenuCanvas::OfflineMainMenuCanvas() = default;
OfflineMainMenuCanvas::~OfflineMainMenuCanvas() = default;

void OfflineMainMenuCanvas::Awake() {
    instance = this;
    boardManager = std::make_unique<OfflineBoardManager>();
    // The rule set chosen last time, when one was.
    if (settings().HasKey(setup_memory::kRules)) OfflineGamePlayManager::offlineGamePlayMode = setup_memory::Rules(settings());
    OfflineGamePlayManager::houseRules = setup_memory::HouseRules(settings());
}

void OfflineMainMenuCanvas::OnDestroy() {
    if (instance == this) instance = nullptr;
}

engine::TextEntry* OfflineMainMenuCanvas::NameEntry(int row) const {
    if (row < 0 || row >= static_cast<int>(PlayerListLocalPanel.size())) return nullptr;
    const engine::ObjRef& rowObj = PlayerListLocalPanel[row];
    if (!rowObj || rowObj->childCount() < 2) return nullptr;
    engine::GameObject* field = rowObj->Child(1)->Find("InputField");
    return field ? field->GetComponent<engine::TextEntry>() : nullptr;
}

void OfflineMainMenuCanvas::LocalPanelOpen() {
    ClickSound();
    Show(offlineMainMenuParent, true);
    PushPopUp(LocalPanel);
    // The panel opens with the last match's count, names and colours.
    const int players = setup_memory::Players(settings(), false);
    for (int count = 1; count <= 4; ++count) ShowChild(LocalPanel, std::to_string(count), count <= players);
    for (int count = 2; count <= 4; ++count) ShowChild(LocalPanel, std::to_string(count) + "p/Image", count == players);
    for (int row = 0; row < static_cast<int>(PlayerListLocalPanel.size()); ++row)
        if (engine::TextEntry* entry = NameEntry(row)) entry->text = setup_memory::Name(settings(), row);
    OfflineBoardManager::playerSize = players;
    OfflineBoardManager::boardSpriteIndex = setup_memory::Colour(settings(), false);
    Show(LocalPanel, true);
}

void OfflineMainMenuCanvas::ComputerPanelOpen() {
    ClickSound();
    Show(offlineMainMenuParent, true);
    PushPopUp(ComputerPanel);
    // The panel opens with the last match's count and colour.
    const int players = setup_memory::Players(settings(), true);
    for (int count = 2; count <= 4; ++count)
        ShowChild(ComputerPanel, "BG/" + std::to_string(count) + "player/Image", count == players);
    OfflineBoardManager::playerSize = players;
    OfflineBoardManager::boardSpriteIndex = setup_memory::Colour(settings(), true);
    const char* colours[kColourCount] = {"BG/R/Image", "BG/G/Image", "BG/Y/Image", "BG/B/Image"};  // by colour index
    for (int colour = 0; colour < kColourCount; ++colour)
        ShowChild(ComputerPanel, colours[colour], colour == OfflineBoardManager::boardSpriteIndex);
    // And with the last match's computer level.
    OfflineGamePlayManager::computerLevel = setup_memory::ComputerLevel(settings());
    for (auto level : {classic_rules::ComputerLevel::Easy, classic_rules::ComputerLevel::Medium, classic_rules::ComputerLevel::Hard})
        ShowChild(ComputerPanel, std::string("BG/") + classic_rules::LevelName(level) + "/Image",
                  level == OfflineGamePlayManager::computerLevel);
    Show(ComputerPanel, true);
}

// The scene binds only the counts and colours that exist; anything else would set up a match the
// board cannot hold, so it is ignored.
void OfflineMainMenuCanvas::PlayerButtonSelectMethod(int Player) {
    if (!ValidPlayerCount(Player)) return;
    ClickSound();
    for (const auto& row : PlayerListLocalPanel) Show(row, false);
    for (int i = 0; i < Player && i < static_cast<int>(PlayerListLocalPanel.size()); ++i)
        Show(PlayerListLocalPanel[i], true);
    Highlight(playerbuttoninlocal, Player - kMinPlayers);
    OfflineBoardManager::playerSize = Player;
}

void OfflineMainMenuCanvas::CompuerPanelPlayerSelectMethod(int Player) {
    if (!ValidPlayerCount(Player)) return;
    ClickSound();
    Highlight(PlayerListComputerPanel, Player - kMinPlayers);
    OfflineBoardManager::playerSize = Player;
}

void OfflineMainMenuCanvas::SelectColorInComputer(int number) {
    if (!ValidColour(number)) return;
    ClickSound();
    Highlight(CompuerColorSelectButtonList, number);
    OfflineBoardManager::boardSpriteIndex = number;
}

void OfflineMainMenuCanvas::SelectComputerLevel(int level) {
    if (level < 0 || level > static_cast<int>(classic_rules::ComputerLevel::Hard)) return;
    ClickSound();
    Highlight(ComputerLevelButtonList, level);
    OfflineGamePlayManager::computerLevel = static_cast<classic_rules::ComputerLevel>(level);
}

void OfflineMainMenuCanvas::ChoosePlayerSize(int playerSize) {
    if (ValidPlayerCount(playerSize)) OfflineBoardManager::playerSize = playerSize;
}

void OfflineMainMenuCanvas::ChooseColor(int colorIndex) {
    if (ValidColour(colorIndex)) OfflineBoardManager::boardSpriteIndex = colorIndex;
}

void OfflineMainMenuCanvas::ChooseOfflineGamePlayMode(int value) {
    // MASTER_MODE is never selected; other values change nothing.
    if (value == 1) OfflineGamePlayManager::offlineGamePlayMode = OfflineGamePlayMode::QUICK_MODE;
    else if (value == 0) OfflineGamePlayManager::offlineGamePlayMode = OfflineGamePlayMode::CLASSIC_MODE;
    else return;
    setup_memory::RememberRules(settings(), OfflineGamePlayManager::offlineGamePlayMode);
}

void OfflineMainMenuCanvas::PlayWithLocalPlayer() { StartMatch(OfflineGamePlayWithLocalOrComputer::WITH_LOCAL_PLAYER); }

void OfflineMainMenuCanvas::PlayWithComputer() { StartMatch(OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER); }

void OfflineMainMenuCanvas::StartMatch(OfflineGamePlayWithLocalOrComputer with) {
    ClickSound();
    Show(MainMenuRef, false);
    Show(offlineMainMenuParent, false);
    if (auto* stack = StackManager::instance) stack->ClosePopUp();  // the open setup panel
    Show(offlineGamePlayParent, true);
    OfflineGamePlayManager::currentGamePlayWithLocalOrComputer = with;
    // The house rules of the Rules page, as last chosen.
    OfflineGamePlayManager::houseRules = setup_memory::HouseRules(settings());
    // The setup panels open with these choices next time.
    const bool computer = with == OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER;
    setup_memory::RememberPlayers(settings(), computer, OfflineBoardManager::playerSize);
    setup_memory::RememberColour(settings(), computer, OfflineBoardManager::boardSpriteIndex);
    if (computer) {
        setup_memory::RememberComputerLevel(settings(), OfflineGamePlayManager::computerLevel);
    } else {
        for (int row = 0; row < static_cast<int>(PlayerListLocalPanel.size()); ++row)
            if (engine::TextEntry* entry = NameEntry(row)) setup_memory::RememberName(settings(), row, entry->text);
    }
    boardManager->SetBoard();
}

void OfflineMainMenuCanvas::HomeButton() {
    ClickSound();
    if (onLeaveMatch) onLeaveMatch();
    // Leaving the match closes everything it had open, not only the top panel: the winners panel
    // and the quit question can stand on each other in either order (computer seats play on while
    // the question is open), and one left behind would block the next match or quit the app.
    if (auto* stack = StackManager::instance)
        while (!stack->stack.empty()) stack->ClosePopUp();
    if (auto* match = OfflineGamePlayManager::instance) {
        match->ResetOfflineGamePlayThings();
        if (engine::GameObject* winnerPanel = match->WinnerPanel.get()) winnerPanel->SetActive(false);
    }
    Show(offlineGamePlayParent, false);
    Show(MainMenuRef, true);
    if (auto* ads = AdmobManager::instance) ads->ShowInterstitial();
}

void OfflineMainMenuCanvas::PlayAgainButton() {
    ClickSound();
    OfflineGamePlayManager* match = OfflineGamePlayManager::instance;
    if (!match) return;
    // The reset puts the count and colour back to their defaults; the rule set, the kind of match
    // and the typed names (in the setup panel's fields) stay as they are.
    const int players = OfflineBoardManager::playerSize;
    const int colour = OfflineBoardManager::boardSpriteIndex;
    const OfflineGamePlayWithLocalOrComputer with = OfflineGamePlayManager::currentGamePlayWithLocalOrComputer;
    const classic_rules::HouseRules house = match->matchRules();
    if (auto* stack = StackManager::instance)
        while (!stack->stack.empty()) stack->ClosePopUp();
    match->ResetOfflineGamePlayThings();
    if (engine::GameObject* winnerPanel = match->WinnerPanel.get()) winnerPanel->SetActive(false);
    OfflineBoardManager::playerSize = players;
    OfflineBoardManager::boardSpriteIndex = colour;
    OfflineGamePlayManager::currentGamePlayWithLocalOrComputer = with;
    Show(offlineGamePlayParent, true);
    // This match's house rules again (a continued match may have had others than those chosen).
    const classic_rules::HouseRules chosen = OfflineGamePlayManager::houseRules;
    OfflineGamePlayManager::houseRules = house;
    boardManager->SetBoard();
    OfflineGamePlayManager::houseRules = chosen;
}

void OfflineMainMenuCanvas::Quit_PanelOpen() {
    if (auto* quit = QuitQuestion::instance) quit->QuitPanelOpen(kQuitModeText);
}

void OfflineMainMenuCanvas::BackKeyInMatch() {
    auto* match = OfflineGamePlayManager::instance;
    if (match && match->WinnerPanel && match->WinnerPanel->activeSelf()) {
        HomeButton();
    } else if (StackManager::PanelOpen()) {
        if (auto* stack = StackManager::instance) stack->ClosePopUp();  // silent in a match, unlike the other screens
    } else {
        Quit_PanelOpen();
    }
}
