#pragma once
// The desktop game: the window and its frame loop, and the headless modes (a screenshot at a
// moment of game time, a replayed script).
#include <string>
#include <vector>

#include "platform/sdl/options.h"
#include "platform/sdl/session.h"

namespace sdl {

// The window's smallest size in points: the narrowest phone shape the layout stays readable at.
struct WindowSize {
    int x, y;
};
inline constexpr WindowSize kMinimumWindow{360, 640};

// Parses the arguments and runs the chosen mode. Exit codes: 0 done, 1 failure (no display, no
// font, a script step that could not be done), 2 bad arguments or a bad script line.
// The game's scene builder for the options given (the level file to play, the debug dice).
using BuilderForOptions = std::function<SceneBuilder(const AppOptions&)>;
int RunApp(const std::vector<std::string>& args, const BuilderForOptions& builderFor);

// The headless modes on their own (the tests call them).
int RunScreenshot(const AppOptions& options, const SceneBuilder& builder);
int RunScriptFile(const AppOptions& options, const SceneBuilder& builder);

}  // namespace sdl
