/*
 * Keeps the open panels in the order they were pushed. Pop and Peek first discard destroyed panels
 * at the top, so the panel they return still exists; ClosePopUp builds on both, while ClosePanel
 * searches the whole stack.
 */
#include "shell/stack_manager.h"

void StackManager::Awake() {
    // The first one wins: a later stack manager does not replace it.
    if (!instance) instance = this;
}

void StackManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void StackManager::Update() { HandleBackKey(); }

void StackManager::Push(engine::GameObject* obj) {
    log().Info("PUSH==" + (obj ? obj->name() : std::string()));
    // Duplicates are not filtered: a panel pushed twice has two entries, of which Pop removes one
    // and ClosePanel both.
    stack.push_back(engine::ObjRef(obj));
}

void StackManager::DropDestroyedTop() {
    while (!stack.empty() && !stack.back()) stack.pop_back();
}

engine::GameObject* StackManager::Pop() {
    // Destroyed panels further down stay until they reach the top.
    DropDestroyedTop();
    if (stack.empty()) {
        log().Info("Pool is empty!");
        return nullptr;
    }
    engine::GameObject* top = stack.back().get();
    stack.pop_back();
    return top;
}

engine::GameObject* StackManager::Peek() {
    DropDestroyedTop();
    if (stack.empty()) {
        log().Info("Pool is empty!");
        return nullptr;
    }
    return stack.back().get();
}

void StackManager::ClosePopUp() {
    engine::GameObject* top = Peek();
    if (!top) return;
    log().Info(top->name());
    top->SetActive(false);
    // Peek has already cleared destroyed entries, so this removes the panel just hidden.
    Pop();
}

void StackManager::ClosePanel(engine::GameObject* panel) {
    if (!panel) return;
    log().Info(panel->name());
    panel->SetActive(false);
    std::erase_if(stack, [panel](const engine::ObjRef& entry) { return entry.get() == panel; });
}
