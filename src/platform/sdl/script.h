#pragma once
// Replay scripts: timed touches, keys, typing and screenshots run against a scene on the fast
// clock. The format is described in docs/script.md.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace sdl {

struct ScriptStep {
    enum class When { Now, At, After };
    enum class Action { TouchPath, TouchAny, TouchPoint, KeyEscape, KeyBackspace, Type, Screenshot, WaitUntilIdle,
                        ExpectActive, ExpectInactive, Repeat };
    int line = 0;
    When when = When::Now;
    double seconds = 0;  // for At (game time) and After (since the step before)
    Action action = Action::WaitUntilIdle;
    std::string text;      // object path, typed text or file name; for Repeat the "until shown" path (or empty)
    engine::Vec2 point{};  // screen pixels, for TouchPoint
    int count = 0;                 // for Repeat: at most this many passes
    std::vector<ScriptStep> body;  // for Repeat
};

struct ScriptError {
    int line = 0;  // 1-based; 0 when the problem is not one line's
    std::string message;
    std::string Describe(const std::string& scriptName) const;  // "name:line: message"
};

struct Script {
    std::vector<ScriptStep> steps;
};

// Repeat blocks nest at most this deep (a run walks them recursively).
inline constexpr size_t kMaxRepeatDepth = 100;
// A script is a text file a person writes; anything larger is refused unread.
inline constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;

// The text of a script file: only a regular file of at most kMaxScriptBytes is read. nullopt
// with `why` ("cannot read the script FILE: it is a folder") otherwise.
std::optional<std::string> ReadScriptFile(const std::string& file, std::string* why);

// nullopt (and `error` naming the line) for the first line that is not understood.
std::optional<Script> ParseScript(std::string_view text, ScriptError* error);

// What a script can reach outside the scene.
struct ScriptHost {
    engine::Scene& scene;
    std::function<engine::Image()> capture;  // renders the scene as it is now
    std::function<bool()> quitRequested;     // the game asked to quit: the script ends there
    double idleLimitSeconds = 1800;          // how long wait-until-idle may take in game time
};

// Runs every step in order; the first step that cannot be done stops the run with its line.
std::optional<ScriptError> RunScript(const Script& script, ScriptHost& host);

// The object a slash path names ("Canvas/MainMenu_Panel/Button_Computer": the first part is a
// root object), and the screen pixel at its centre.
engine::GameObject* FindByPath(const engine::Scene& scene, std::string_view path);
engine::Vec2 ScreenPointOf(const engine::Scene& scene, const engine::GameObject& obj);
// The first object in the subtree (tree order) that would take a touch now: shown, with an enabled
// touch collider or an interactable button; nullptr when none.
engine::GameObject* FirstTouchable(engine::GameObject& obj);

}  // namespace sdl
