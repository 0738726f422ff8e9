#pragma once
// The pop-up stack: the panels open on top of the current screen, last opened on top. While it is
// not empty no dice or token reacts to a touch. It holds references only; it never makes, destroys
// or (when pushing) shows a panel.
#include <vector>

#include "engine/engine.h"

class StackManager : public engine::Component {
public:
    static inline StackManager* instance = nullptr;

    // Bottom first; the top is back(). Public: the winners panel is pushed onto it directly.
    std::vector<engine::ObjRef> stack;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Push(engine::GameObject* obj);
    // The top panel, removed; nullptr on an empty stack.
    engine::GameObject* Pop();
    // The top panel, kept; nullptr on an empty stack.
    engine::GameObject* Peek();
    // Whether a panel is open (the touch guard of the dice and tokens): the top as Peek sees it.
    static bool PanelOpen() { return instance && instance->Peek(); }
    // Hides the top panel and removes it; nothing on an empty stack.
    void ClosePopUp();
    // Hides this panel and takes it off the stack wherever it stands (a panel pushed later may lie
    // above it); the panels above it stay open.
    void ClosePanel(engine::GameObject* panel);

private:
    // Panels destroyed since they were pushed count as closed.
    void DropDestroyedTop();
    // The back key is handled here every frame (added with the back-key work).
    void HandleBackKey() {}
};
