/*
 * Gives each back-key press to one taker: the shown play screen, else the open panel, else the
 * quit question.
 */
#include "shell/back_key.h"

#include "shell/quit_question.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

void BackKeyHandler::Update() {
    if (!scene().BackKeyDown()) return;
    auto* quit = QuitQuestion::instance;
    if (!quit) return;
    if (const PlayScreen* screen = quit->ShownScreen()) {
        // A shown screen without a handler still uses up the press.
        if (screen->onBackKey) screen->onBackKey();
    } else {
        InMenus();
    }
}

void BackKeyHandler::InMenus() {
    if (StackManager::PanelOpen()) {
        if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
        if (auto* stack = StackManager::instance) stack->ClosePopUp();
    } else {
        // Update has already checked that the instance exists.
        QuitQuestion::instance->QuitPanelOpen(QuitQuestion::kQuitAppText);
    }
}
