/*
 * Wraps SDL's clipboard, window and locale calls; the clipboard and window ones first check that
 * video is running, so headless runs get a plain failure or empty text.
 */
#include "platform/sdl/desktop_system.h"

#include <SDL.h>

namespace sdl {

namespace {
bool VideoStarted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

// The reason is written only on failure, and why may be null.
bool CopyToClipboard(const std::string& text, std::string* why) {
    if (!VideoStarted()) {
        if (why) *why = "no display in this run";
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    return true;
}

std::string ClipboardText() {
    if (!VideoStarted()) return "";
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocated the text, so it is freed here once copied.
    SDL_free(text);
    return out;
}

bool MinimiseWindow() {
    if (!VideoStarted()) return false;
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window) window = SDL_GetMouseFocus();
    if (!window) return false;
    SDL_MinimizeWindow(window);
    return true;
}

std::string LocaleCountry() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return "";
    std::string country;
    // A null language ends the list. The first entry with a country wins: "en" without one, then
    // "de" with "DE", gives "DE".
    for (const SDL_Locale* l = locales; l->language; ++l)
        if (l->country && *l->country) {
            country = l->country;
            break;
        }
    SDL_free(locales);
    return country;
}

}  // namespace sdl
