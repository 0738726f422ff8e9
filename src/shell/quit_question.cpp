/*
 * Shows the quit question and carries out its answer. The question goes onto the pop-up stack, and
 * "Yes" looks up the shown play screen at the moment of the answer to choose between leaving it
 * and quitting the app.
 */
#include "shell/quit_question.h"

#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace {

void ClickSound() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
}

}  // namespace

void QuitQuestion::Awake() { instance = this; }

void QuitQuestion::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void QuitQuestion::QuitPanelOpen(const std::string& text) {
    ClickSound();
    if (auto* stack = StackManager::instance) stack->Push(QuitPanel.get());
    if (engine::GameObject* message = QuitPanel ? QuitPanel->Find("BG/Text") : nullptr)
        if (auto* view = message->GetComponent<engine::TextView>()) view->text = text;
    if (QuitPanel) QuitPanel->SetActive(true);
}

void QuitQuestion::Quit_Yes() {
    if (const PlayScreen* screen = ShownScreen()) {
        // No click is played and no panel is closed on this path; what happens is up to the
        // screen's own function.
        if (screen->leave) screen->leave();
    } else {
        ClickSound();
        platform().Quit();
    }
}

void QuitQuestion::Quit_No() {
    ClickSound();
    // The question, not whatever was pushed over it meanwhile (a winners panel).
    if (auto* stack = StackManager::instance) {
        // With no panel to name, the top of the stack is closed instead.
        if (!QuitPanel) stack->ClosePopUp();
        else stack->ClosePanel(QuitPanel.get());
    }
}

const PlayScreen* QuitQuestion::ShownScreen() const {
    // Screens without an area are skipped, and the earliest shown one wins.
    for (const PlayScreen& screen : screens)
        if (screen.area && screen.area->activeSelf()) return &screen;
    return nullptr;
}
