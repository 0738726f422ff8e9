#pragma once
// The desktop's clipboard, window and locale, through SDL.
#include <string>

namespace sdl {

// Puts the text on the system clipboard. Needs SDL's video subsystem (a window run, or a test that
// started it); false with the reason otherwise.
bool CopyToClipboard(const std::string& text, std::string* why);
// The clipboard's text, empty when there is none or no video subsystem.
std::string ClipboardText();
// Minimises the game's window (the one with the keyboard or mouse focus); false when there is none.
bool MinimiseWindow();
// The country of the user's first preferred locale that names one ("DE"), empty when none does.
std::string LocaleCountry();

}  // namespace sdl
