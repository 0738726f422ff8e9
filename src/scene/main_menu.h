#pragma once
// The main menu, and the small widget kit the menu screens share (cards, labels, buttons with a
// selection highlight), so that every menu has the same look.
#include <functional>
#include <string>

#include "engine/engine.h"

namespace scene {

namespace menu_widgets {

// The menus' palette.
engine::Color Ink();          // dark text on cards
engine::Color SoftInk();      // secondary text on cards
engine::Color CardFill();     // panel cards
engine::Color ChoiceFill();   // an option that is not chosen
engine::Color ChosenFill();   // the highlight of the chosen option
engine::Color GoFill();       // start and confirm
engine::Color AltFill();      // the second main action
engine::Color StopFill();     // close and quit
engine::Color IconFill();     // small round icon buttons

// A full-screen layer that dims what lies below and catches every touch on it (a modal panel).
engine::GameObject& ModalLayer(engine::GameObject& parent, const std::string& name, engine::Vec2 screenSize);
// A picture that lets touches through.
engine::GameObject& Picture(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                            engine::Vec2 size, engine::SpritePtr sprite);
// A panel card.
engine::GameObject& Card(engine::GameObject& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size);
// A text that lets touches through; it shrinks to fit `size`.
engine::GameObject& Label(engine::GameObject& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size,
                          const std::string& text, float fontSize, engine::Color color, bool bold = false);
// A button face without children; `onClick` is its one listener.
engine::GameObject& ButtonBox(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                              engine::Vec2 size, engine::Color fill, std::function<void()> onClick);
// A button face with its caption as the child "Text".
engine::GameObject& TextButton(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                               engine::Vec2 size, engine::Color fill, const std::string& caption, float fontSize,
                               std::function<void()> onClick);
// The caption child "Text" of a button.
engine::GameObject& AddCaption(engine::GameObject& button, const std::string& caption, float fontSize,
                               engine::Color color);
// The selection highlight child "Image" of an option button (hidden); add it first, so it is child 0.
engine::GameObject& AddSelectionHighlight(engine::GameObject& button);

}  // namespace menu_widgets

// Builds "MainMenu_Panel" under `parent`: title, play with friends, play with computer, the rule
// set choice, the sound button "Sound" (child 0 shows sound on, child 1 sound off), a vibration
// switch and the quit button. The buttons act through the controllers' instances.
engine::GameObject& BuildMainMenu(engine::GameObject& parent, engine::Vec2 screenSize);

}  // namespace scene
