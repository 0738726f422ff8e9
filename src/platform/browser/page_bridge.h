#pragma once
// The game inside a web page (emscripten builds only): what the page's JavaScript (web/page/pre.js)
// and the game tell each other. The page hands over the back button, the phone keyboard's edits
// and its URL flags; the game tells the page where its keyboard focus is, when its data folder
// changed (so the page stores it in IndexedDB), its first frame and when it quits.
#include <functional>
#include <string>

#include "platform/sdl/session.h"
#include "services/local_plugin.h"

namespace browser {

// The running game; `pumpEvents` delivers the events SDL has queued (the page calls it inside a
// touch handler, where a phone lets a page raise its keyboard).
void Attach(sdl::GameSession& session, std::function<void()> pumpEvents);

// `?test-clock=fast`: game time jumps to the next due event on every frame (browser tests only).
bool FastClock();

// After every frame: `drew` when the frame drew a picture, `wasmMs` the time the frame took.
void AfterFrame(bool drew, double wasmMs);
// After events were delivered: mirrors the keyboard focus to the page's hidden text field and
// stores the data folder (settings and the like) when a file in it changed.
void AfterEvents();

// Whether the page handed the game something (the back button, a keyboard edit) since the last
// call: a sleeping loop wakes up for it.
bool TakeWakeRequest();
// After this frame: the next animation frame (`sleepSeconds` 0), or none until that long has
// passed: a page that asks for no animation frames costs the browser nothing meanwhile. Any
// input ends the sleep at once (the page sees every touch, key and resize), and so does Wake().
void PaceFrames(double sleepSeconds);
void Wake();

// Shares through the page: its share sheet (navigator.share), else the clipboard, else the text
// shown for copying by hand; `done` gets the outcome when the page knows it.
void Share(const std::string& text, std::function<void(services::ShareOutcome)> done);

// The game asked to quit: the page leaves (back past its own history entries).
void Leave();

}  // namespace browser
