#include "shell/back_key.h"

#include "challenge/challenge_ui_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace {

// "Active" here is the object's own flag, not whether its parents are shown.
bool IsActive(const engine::ObjRef& obj) { return obj && obj->activeSelf(); }

void ClickSound() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
}

void ClosePopUp() {
    if (auto* stack = StackManager::instance) stack->ClosePopUp();
}

void AskToQuit(const char* text) {
    if (auto* ui = ChallengeUIHandler::instance) ui->QuitPanelOpen(text);
}

}  // namespace

void BackKeyHandler::Update() {
    if (!scene().BackKeyDown()) return;
    auto* ui = ChallengeUIHandler::instance;
    if (!ui) return;
    if (IsActive(ui->GamePlay)) InChallengeLevel();
    else if (IsActive(ui->offlineGameplayParent)) InClassicMatch();
    else InMenus();
}

void BackKeyHandler::InChallengeLevel() {
    auto* ui = ChallengeUIHandler::instance;
    if (IsActive(ui->WinPanel) || IsActive(ui->overPanel)) {
        ui->Home_Button();
    } else if (StackManager::PanelOpen()) {
        ClickSound();
        ClosePopUp();
    } else if (ui->GameWinnerBool) {
        // Won, and the won-level panel is on its way.
    } else {
        AskToQuit(kQuitLevelText);
    }
}

void BackKeyHandler::InClassicMatch() {
    auto* match = OfflineGamePlayManager::instance;
    if (match && IsActive(match->WinnerPanel)) {
        if (auto* menu = OfflineMainMenuCanvas::instance) menu->HomeButton();
    } else if (StackManager::PanelOpen()) {
        ClosePopUp();  // silent in a match, unlike the other screens
    } else {
        AskToQuit(OfflineMainMenuCanvas::kQuitModeText);
    }
}

void BackKeyHandler::InMenus() {
    if (StackManager::PanelOpen()) {
        ClickSound();
        ClosePopUp();
    } else {
        AskToQuit(kQuitAppText);
    }
}
