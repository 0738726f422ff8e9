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
    onYes_ = nullptr;
    Open(kQuitTitle, text);
}

void QuitQuestion::Ask(const std::string& title, const std::string& text, std::function<void()> onYes) {
    onYes_ = std::move(onYes);
    Open(title, text);
}

void QuitQuestion::Open(const std::string& title, const std::string& text) {
    ClickSound();
    if (auto* stack = StackManager::instance) stack->Push(QuitPanel.get());
    auto setText = [this](const char* path, const std::string& value) {
        if (engine::GameObject* obj = QuitPanel ? QuitPanel->Find(path) : nullptr)
            if (auto* view = obj->GetComponent<engine::TextView>()) view->text = value;
    };
    setText("BG/Title", title);
    setText("BG/Text", text);
    if (QuitPanel) QuitPanel->SetActive(true);
}

void QuitQuestion::Quit_Yes() {
    if (onYes_) {
        std::function<void()> yes = std::move(onYes_);
        onYes_ = nullptr;
        yes();
    } else if (const PlayScreen* screen = ShownScreen()) {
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
        if (!QuitPanel) stack->ClosePopUp();
        else stack->ClosePanel(QuitPanel.get());
    }
}

const PlayScreen* QuitQuestion::ShownScreen() const {
    for (const PlayScreen& screen : screens)
        if (screen.area && screen.area->activeSelf()) return &screen;
    return nullptr;
}
