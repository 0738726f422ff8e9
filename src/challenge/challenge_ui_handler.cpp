#include "challenge/challenge_ui_handler.h"

#include "classic/offline_board_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace {

void ClickSound() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
}

void Show(const engine::ObjRef& obj, bool active) {
    if (obj) obj->SetActive(active);
}

void ShowChild(const engine::ObjRef& parent, const char* path, bool active) {
    if (!parent) return;
    if (engine::GameObject* child = parent->Find(path)) child->SetActive(active);
}

void PushPopUp(const engine::ObjRef& panel) {
    if (auto* stack = StackManager::instance) stack->Push(panel.get());
}

void ClosePopUp() {
    if (auto* stack = StackManager::instance) stack->ClosePopUp();
}

bool IsActive(const engine::ObjRef& obj) { return obj && obj->activeSelf(); }

}  // namespace

void ChallengeUIHandler::Start() {
    platform().SetSleepTimeout(kNeverSleep);
    instance = this;
}

void ChallengeUIHandler::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ChallengeUIHandler::LocalPanelOpen() {
    ClickSound();
    Show(OfflineCanvasRef, true);
    PushPopUp(LocalPanel);
    ShowChild(LocalPanel, "1", true);
    ShowChild(LocalPanel, "2", true);
    ShowChild(LocalPanel, "3", false);
    ShowChild(LocalPanel, "4", false);
    ShowChild(LocalPanel, "2p/Image", true);
    ShowChild(LocalPanel, "3p/Image", false);
    ShowChild(LocalPanel, "4p/Image", false);
    if (auto* menu = OfflineMainMenuCanvas::instance)
        for (int row = 0; row < static_cast<int>(menu->PlayerListLocalPanel.size()); ++row)
            if (engine::TextEntry* entry = menu->NameEntry(row)) entry->text.clear();
    // The colour index stays as it was.
    OfflineBoardManager::playerSize = 2;
    Show(LocalPanel, true);
}

void ChallengeUIHandler::ComputerPanelOpen() {
    ClickSound();
    Show(OfflineCanvasRef, true);
    PushPopUp(ComputerPanel);
    ShowChild(ComputerPanel, "BG/2player/Image", true);
    ShowChild(ComputerPanel, "BG/3player/Image", false);
    ShowChild(ComputerPanel, "BG/4player/Image", false);
    OfflineBoardManager::playerSize = 2;
    OfflineBoardManager::boardSpriteIndex = 0;
    ShowChild(ComputerPanel, "BG/R/Image", true);
    ShowChild(ComputerPanel, "BG/Y/Image", false);
    ShowChild(ComputerPanel, "BG/G/Image", false);
    ShowChild(ComputerPanel, "BG/B/Image", false);
    Show(ComputerPanel, true);
}

void ChallengeUIHandler::QuitPanelOpen(const std::string& text) {
    ClickSound();
    PushPopUp(QuitPanel);
    if (engine::GameObject* message = gameObject().Find("Quit_Panel/BG/Text"))
        if (auto* view = message->GetComponent<engine::TextView>()) view->text = text;
    Show(QuitPanel, true);
}

void ChallengeUIHandler::Quit_Yes() {
    auto* classicMenu = OfflineMainMenuCanvas::instance;
    if (IsActive(GamePlay)) {
        Home_Button();
    } else if (classicMenu && IsActive(classicMenu->offlineGamePlayParent)) {
        classicMenu->HomeButton();
    } else {
        ClickSound();
        platform().Quit();
    }
}

void ChallengeUIHandler::Quit_No() {
    ClickSound();
    // The question, not whatever was pushed over it meanwhile (a winners panel).
    if (!QuitPanel) ClosePopUp();
    else if (auto* stack = StackManager::instance) stack->ClosePanel(QuitPanel.get());
}

void ChallengeUIHandler::Home_Button() {
    ClickSound();
    ClosePopUp();
    Show(Background_Canvas, false);
    Show(GamePlay, false);
    Show(UpperPanel, false);
    Show(LevelScreen_Panel, false);
    Show(MainMenu_Panel, true);
}
