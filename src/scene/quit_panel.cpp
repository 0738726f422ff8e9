/*
 * Assembles the quit question as a hidden modal card. Its two buttons look up the current
 * QuitQuestion at the moment of the click, so the panel can be built before that object exists,
 * and a click without one does nothing.
 */
#include "scene/quit_panel.h"

#include "scene/ui_widgets.h"
#include "shell/quit_question.h"

namespace scene {

using namespace widgets;

engine::GameObject& BuildQuitPanel(engine::GameObject& parent, engine::Vec2 screenSize) {
    auto& panel = ModalLayer(parent, "Quit_Panel", screenSize);
    auto& card = Card(panel, "BG", {0, 0}, {920, 600});
    Label(card, "Title", {0, 210}, {800, 80}, "Quit", 64, Ink(), true);
    Label(card, "Text", {0, 70}, {820, 150}, "", 50, Ink());
    TextButton(card, "Button_Yes", {-200, -170}, {330, 140}, StopFill(), "Yes", 60, [] {
        if (auto* quit = QuitQuestion::instance) quit->Quit_Yes();
    });
    TextButton(card, "Button_No", {200, -170}, {330, 140}, GoFill(), "No", 60, [] {
        if (auto* quit = QuitQuestion::instance) quit->Quit_No();
    });
    panel.SetActive(false);
    return panel;
}

}  // namespace scene
