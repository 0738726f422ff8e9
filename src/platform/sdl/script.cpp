/*
 * Parses script text into a tree of steps and plays it against a scene. ParseScript goes line by
 * line, takes off an optional time word and lets ParseCommand fill the step; a stack of open
 * repeat blocks decides which list the step joins. RunScript starts the scene if needed, then
 * RunSteps walks the tree, moving the clock to a step's time before RunStep carries it out. Object
 * paths are looked up at the moment of use, so a script can name objects that do not exist yet
 * when it is parsed. Parsing and running both stop at the first problem and return it with its
 * line.
 */
#include "platform/sdl/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "art/png.h"
#include "engine/small_file.h"
#include "engine/compat.h"
#include "engine/views.h"
#include "platform/sdl/fast_clock.h"

namespace sdl {

namespace {

// The carriage return is cut only at the back, which makes lines ending in CR LF parse like plain
// ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps everything after the spaces that follow it.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    // With no space left, `end` is npos and the word is all of `rest`. An empty `rest` gives an
    // empty word, which callers treat as a missing one.
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
    return word;
}

// Tested as a double, before the cast: 1e39 is a fine double but lies past the largest float,
// about 3.4e38.
bool FitsFloat(double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); }

std::optional<double> Number(std::string_view word) {
    double value = 0;
    auto [end, ec] = compat::from_chars(word.data(), word.data() + word.size(), value);
    // The conversion has to end at the word's last byte, so "12px" is refused rather than read as
    // 12. The finite test keeps inf and nan out of times and points.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Length of the UTF-8 sequence at the start of `s` and its code point; 0 when it is not valid
// UTF-8 (a stray byte, a cut or overlong sequence, a surrogate).
size_t Utf8Sequence(std::string_view s, char32_t* code) {
    // Reads through unsigned char because plain char may be signed, and a negative byte would
    // break the shifts and comparisons below. `s` must not be empty: byte 0 is read at once.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(0);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte
    // (0x80 to 0xBF) matches no pattern and gives 0.
    size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || length > s.size()) return 0;
    // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For C3 A9
    // this leaves 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. C0 AF decodes to
    // 0x2F, which is below 0x80, so it is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *code = c;
    return length;
}

// Characters that would act on a terminal or reorder the text around them: C0 and C1 controls,
// DEL, and the invisible direction and width marks.
bool ActsOnTheTerminal(char32_t c) {
    // The 0x2028 range also takes in the Unicode line and paragraph separators, which could split
    // a message over two lines.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// `s` made safe to print: control and format characters are written as \u{XXXX}, bytes that
// are not UTF-8 as \xNN; with `inQuotes`, quote marks and backslashes also get a backslash.
std::string Printable(std::string_view s, bool inQuotes) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        char32_t c = 0;
        size_t length = Utf8Sequence(s, &c);
        // Large enough for either escape: the highest code point escaped here is 0xFEFF, written
        // in eight characters plus the terminator.
        char escaped[16];
        if (length == 0) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(s[0]));
            out += escaped;
            // Steps over one byte only, so decoding resumes at the very next one and the loop
            // still ends. A cut sequence E2 82 comes out as \xE2\x82.
            length = 1;
        } else if (inQuotes && (c == '"' || c == '\\')) {
            // Left out when `inQuotes` is false, so Describe can pass over words that are already
            // quoted without doubling their backslashes.
            out += '\\';
            out += static_cast<char>(c);
        } else if (ActsOnTheTerminal(c)) {
            std::snprintf(escaped, sizeof escaped, "\\u{%04X}", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += s.substr(0, length);
        }
        s.remove_prefix(length);
    }
    return out;
}

// `s` in double quotes for a message, shown as text whatever its bytes.
std::string Quoted(std::string_view s) {
    std::string out;  // built by appending: `"\"" + string` trips a false g++ 12 -Wrestrict warning
    out.reserve(s.size() + 2);
    out += '"';
    out += Printable(s, true);
    out += '"';
    return out;
}

// Fills `step` from one command (without its time prefix); an error message when it is not valid.
std::optional<std::string> ParseCommand(std::string_view rest, ScriptStep& step) {
    // `rest` is this function's own copy, and each NextWord call shortens it. What remains after
    // the fixed words is the argument, or an error if the command takes none.
    std::string_view verb = NextWord(rest);
    using A = ScriptStep::Action;
    if (verb == "touch") {
        std::string_view kind = NextWord(rest);
        if (kind == "path") {
            if (rest.empty()) return "touch path needs an object path, e.g. Canvas/MainMenu_Panel/Button_Computer";
            step.action = A::TouchPath;
            // The path runs to the end of the line, so object names may contain spaces: "touch
            // path Canvas/Play Button" looks for "Canvas/Play Button".
            step.text = std::string(rest);
            return std::nullopt;
        }
        if (kind == "point") {
            // Declarators are evaluated left to right, so X is taken before Y. As two arguments of
            // one call their order would not be fixed.
            std::string_view xWord = NextWord(rest), yWord = NextWord(rest);
            auto x = Number(xWord);
            auto y = Number(yWord);
            // The last test catches extra words, as in "touch point 10 20 30".
            if (!x || !y || !rest.empty()) return "touch point needs two numbers: X Y in screen pixels";
            // Screen pixels are floats: a number past the float range would be an infinite point.
            if (!FitsFloat(*x)) return "touch point needs a finite X, not " + Quoted(xWord);
            if (!FitsFloat(*y)) return "touch point needs a finite Y, not " + Quoted(yWord);
            step.action = A::TouchPoint;
            step.point = {static_cast<float>(*x), static_cast<float>(*y)};
            return std::nullopt;
        }
        return "touch needs \"path PATH\" or \"point X Y\", not " + Quoted(kind);
    }
    if (verb == "touch-any") {
        if (rest.empty()) return "touch-any needs an object path";
        step.action = A::TouchAny;
        step.text = std::string(rest);
        return std::nullopt;
    }
    if (verb == "key") {
        std::string_view key = NextWord(rest);
        if (!rest.empty()) return "key takes one key name";
        if (key == "escape" || key == "back") step.action = A::KeyEscape;
        else if (key == "backspace") step.action = A::KeyBackspace;
        else return "unknown key " + Quoted(key) + " (known: escape, back, backspace)";
        return std::nullopt;
    }
    if (verb == "type") {
        if (rest.empty()) return "type needs the text to type";
        step.action = A::Type;
        // Spaces inside the text are kept, but those at either end are gone, since the whole line
        // was trimmed first.
        step.text = std::string(rest);
        return std::nullopt;
    }
    if (verb == "screenshot") {
        if (rest.empty()) return "screenshot needs a file name";
        step.action = A::Screenshot;
        step.text = std::string(rest);
        return std::nullopt;
    }
    if (verb == "wait-until-idle") {
        if (!rest.empty()) return "wait-until-idle takes nothing after it";
        step.action = A::WaitUntilIdle;
        return std::nullopt;
    }
    if (verb == "expect") {
        std::string_view state = NextWord(rest);
        if (state != "active" && state != "inactive") return "expect needs \"active PATH\" or \"inactive PATH\"";
        if (rest.empty()) return "expect " + std::string(state) + " needs an object path";
        step.action = state == "active" ? A::ExpectActive : A::ExpectInactive;
        step.text = std::string(rest);
        return std::nullopt;
    }
    // Reached only after a time prefix, because ParseScript skips blank lines before it gets here.
    if (verb.empty()) return "a time needs a command after it";
    return "unknown command " + Quoted(verb) +
           " (known: touch, touch-any, key, type, screenshot, wait-until-idle, expect, repeat, end; a line may start "
           "with \"at SECONDS\" or \"after SECONDS\")";
}

std::string Seconds(double s) {
    // %g drops trailing zeros and keeps six significant digits: 2.50 prints as 2.5, and 1234567 as
    // 1.23457e+06.
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

}  // namespace

std::string ScriptError::Describe(const std::string& name) const {
    // Words from the script are quoted already; this also covers a file name or a system message
    // that carries the script's bytes (a screenshot path).
    std::string text = Printable(message, false);
    return line > 0 ? Printable(name, false) + ":" + std::to_string(line) + ": " + text : Printable(name, false) + ": " + text;
}

std::optional<Script> ParseScript(std::string_view text, ScriptError* error) {
    Script script;
    std::vector<ScriptStep*> open;  // repeat blocks not yet closed, innermost last
    // Worked out afresh at each call, as opening or closing a block changes the list that takes
    // the next step.
    auto steps = [&]() -> std::vector<ScriptStep>& { return open.empty() ? script.steps : open.back()->body; };
    int lineNumber = 0;
    double earliest = 0;  // the earliest game time the next line can run at
    auto fail = [&](std::string message) -> std::optional<Script> {
        if (error) *error = {lineNumber, std::move(message)};
        return std::nullopt;
    };
    size_t pos = 0;
    // With <= an empty text, or one ending in a newline, yields a last empty line, which is
    // skipped. On the final line `end` is the text's size, so `pos` moves past it and the loop
    // stops.
    while (pos <= text.size()) {
        size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        // A # starts a comment only as the first character of the trimmed line; later on it
        // belongs to the path or text.
        if (line.empty() || line.front() == '#') continue;

        ScriptStep step;
        step.line = lineNumber;
        std::string_view rest = line;
        // The first word is taken from a second view. If it is no prefix, `rest` still holds the
        // whole line for ParseCommand.
        std::string_view afterWord = rest;
        std::string_view word = NextWord(afterWord);
        if (word == "repeat") {
            std::string_view count = NextWord(afterWord);
            int n = 0;
            auto [p, ec] = compat::from_chars(count.data(), count.data() + count.size(), n);
            // Refuses a missing count, trailing characters such as "3x", values below 1 and
            // numbers too large for an int.
            if (ec != std::errc() || p != count.data() + count.size() || count.empty() || n < 1)
                return fail("repeat needs a whole number of passes of 1 or more, not " + Quoted(count));
            if (!afterWord.empty()) {
                std::string_view until = NextWord(afterWord), shown = NextWord(afterWord);
                if (until != "until" || shown != "shown" || afterWord.empty())
                    return fail("after repeat N comes nothing or \"until shown PATH\"");
                step.text = std::string(afterWord);
            }
            // Each open block costs one level of recursion in RunSteps. With 100 already open, the
            // next repeat is refused.
            if (open.size() >= kMaxRepeatDepth)
                return fail("repeat blocks nest deeper than " + std::to_string(kMaxRepeatDepth) + " levels");
            step.action = ScriptStep::Action::Repeat;
            step.count = n;
            steps().push_back(std::move(step));
            // The pointer stays valid because new steps go only into the innermost open body. The
            // vector holding this block cannot grow, and so cannot move it, until its end line
            // pops the pointer.
            open.push_back(&steps().back());
            continue;
        }
        if (word == "end") {
            if (!afterWord.empty()) return fail("end takes nothing after it");
            if (open.empty()) return fail("end without a repeat");
            open.pop_back();
            continue;
        }
        if (word == "at" || word == "after") {
            rest = afterWord;
            std::string_view number = NextWord(rest);
            auto seconds = Number(number);
            if (!seconds) return fail(std::string(word) + " needs a number of seconds, not " + Quoted(number));
            if (*seconds < 0) return fail(std::string(word) + " needs a time of 0 or more, not " + Quoted(number));
            step.when = word == "at" ? ScriptStep::When::At : ScriptStep::When::After;
            step.seconds = *seconds;
            // A fixed time could be met by the first pass only; on later passes the clock would
            // already be beyond it.
            if (step.when == ScriptStep::When::At && !open.empty())
                return fail("a repeated line cannot run at a fixed time; use \"after\"");
            if (step.when == ScriptStep::When::At && *seconds < earliest)
                return fail("at " + Seconds(*seconds) + " is earlier than the line before it (" + Seconds(earliest) +
                            " s); times only go forward");
            // After "at 5" and "after 2" this is 7, so "at 6" is refused and "at 7" is accepted.
            // Time spent in wait-until-idle is not known here, which is why RunSteps checks again.
            earliest = step.when == ScriptStep::When::At ? *seconds : earliest + *seconds;
        }
        if (auto problem = ParseCommand(rest, step)) return fail(*problem);
        steps().push_back(std::move(step));
    }
    if (!open.empty()) {
        // Points the message at the innermost unclosed repeat instead of the last line; `fail`
        // reads lineNumber by reference.
        lineNumber = open.back()->line;
        return fail("repeat has no end");
    }
    return script;
}

std::optional<std::string> ReadScriptFile(const std::string& file, std::string* why) {
    engine::SmallFile read = engine::ReadSmallFile(file, kMaxScriptBytes);
    // The text is a member, so without std::move it would be copied. Unlike `error` in
    // ParseScript, `why` must not be null, as it is written without a test.
    if (read.status == engine::SmallFile::Status::Ok) return std::move(read.text);
    *why = "cannot read the script " + file + ": it " + read.reason;
    return std::nullopt;
}

engine::GameObject* FindByPath(const engine::Scene& scene, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& root : scene.roots()) {
        // Several roots may share a name: if one lacks the rest of the path, the search goes on to
        // the next. Roots about to be destroyed are passed over. Activity is not tested here, so
        // callers check it themselves.
        if (root->destroyPending() || root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        if (auto* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

engine::Vec2 ScreenPointOf(const engine::Scene& scene, const engine::GameObject& obj) {
    const engine::GameObject* root = &obj;
    while (root->parent()) root = root->parent();
    engine::Vec3 p = obj.position();
    // Only the topmost ancestor decides between canvas and world coordinates; a Canvas further
    // down is not looked for.
    if (root->GetComponent<engine::Canvas>()) return scene.CanvasToScreen({p.x, p.y});
    return scene.WorldToScreen(p);
}

engine::GameObject* FirstTouchable(engine::GameObject& obj) {
    // An inactive object ends the search of its whole subtree. A disabled collider or button does
    // not: its children are still tried.
    if (!obj.activeInHierarchy() || obj.destroyPending()) return nullptr;
    if (auto* c = obj.GetComponent<engine::TouchCollider2D>(); c && c->enabled()) return &obj;
    if (auto* b = obj.GetComponent<engine::Button>(); b && b->enabled() && b->interactable) return &obj;
    for (auto& child : obj.children())
        if (auto* found = FirstTouchable(*child)) return found;
    return nullptr;
}

namespace {

bool Related(const engine::GameObject* a, const engine::GameObject& b) {
    // Either direction counts, so touching a label inside a button, or a container around the
    // target, passes as reaching it. A null hit is related to nothing.
    return a && (a->IsChildOf(b) || b.IsChildOf(*a));
}

std::string PointText(engine::Vec2 p) {
    // Rounded for the message only; the touch itself uses the exact point.
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
    return text;
}

std::string PathOf(const engine::GameObject& obj) {
    std::string path = obj.name();
    // Walks up to the root, putting each name in front, which gives the same slash form that
    // FindByPath takes.
    for (auto* o = obj.parent(); o; o = o->parent()) path = o->name() + "/" + path;
    return path;
}


// Runs one step now; an error message when it cannot be done.
std::optional<std::string> RunStep(const ScriptStep& step, ScriptHost& host) {
    engine::Scene& scene = host.scene;
    using A = ScriptStep::Action;
    switch (step.action) {
        case A::TouchPath: {
            engine::GameObject* target = FindByPath(scene, step.text);
            if (!target) return "no object at " + Quoted(step.text);
            if (!target->activeInHierarchy()) return Quoted(step.text) + " is not shown, so it cannot be touched";
            engine::Vec2 at = ScreenPointOf(scene, *target);
            // The touch is delivered before the hit is judged, so a step that fails below has
            // already acted on the scene.
            auto hit = scene.Touch(at);
            // A person touching there reaches whatever is on top; say so when that is something else.
            if (Related(hit.uiHit, *target) || Related(hit.collider, *target)) return std::nullopt;
            if (hit.uiHit) return "the touch at " + PointText(at) + " was caught by " + PathOf(*hit.uiHit) + ", not " + Quoted(step.text);
            if (hit.collider) return "the touch at " + PointText(at) + " reached " + PathOf(*hit.collider) + ", not " + Quoted(step.text);
            return "nothing at " + PointText(at) + " takes touches (" + Quoted(step.text) + " has no collider or rect there)";
        }
        case A::TouchAny: {
            engine::GameObject* under = FindByPath(scene, step.text);
            if (!under) return "no object at " + Quoted(step.text);
            // Finding nothing touchable is no failure, and what the touch hits is not checked;
            // only a path that names no object fails.
            if (engine::GameObject* target = FirstTouchable(*under)) scene.Touch(ScreenPointOf(scene, *target));
            return std::nullopt;
        }
        case A::TouchPoint: scene.Touch(step.point); return std::nullopt;
        case A::KeyEscape: scene.PressBackKey(); return std::nullopt;
        case A::KeyBackspace: scene.Backspace(); return std::nullopt;
        case A::Type:
            if (!scene.focusedEntry()) return "no text field has the focus to type into (touch one first)";
            scene.TypeText(step.text);
            return std::nullopt;
        case A::Screenshot: {
            std::filesystem::path file(step.text);
            std::error_code ec;
            // The error_code overload does not throw, and `ec` is not read: the write below
            // reports its own failure through `why`.
            if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
            std::string why;
            if (!art::WritePng(host.capture(), step.text, &why)) return why;
            return std::nullopt;
        }
        case A::WaitUntilIdle: {
            std::string why;
            if (!RunUntilIdle(scene, host.idleLimitSeconds, &why)) return why;
            return std::nullopt;
        }
        case A::ExpectActive:
        case A::ExpectInactive: {
            engine::GameObject* target = FindByPath(scene, step.text);
            // A path that finds nothing counts as not shown, so "expect inactive" passes for an
            // object that does not exist, while "expect active" fails with its own message.
            bool shown = target && target->activeInHierarchy();
            if (step.action == A::ExpectActive && !shown)
                return target ? Quoted(step.text) + " is not shown" : "no object at " + Quoted(step.text);
            if (step.action == A::ExpectInactive && shown) return Quoted(step.text) + " is shown";
            return std::nullopt;
        }
        case A::Repeat: break;  // run by RunSteps
    }
    return std::nullopt;
}

}  // namespace

namespace {

std::optional<ScriptError> RunSteps(const std::vector<ScriptStep>& steps, ScriptHost& host) {
    engine::Scene& scene = host.scene;
    // The callback may be left empty; then the run never ends early for a quit.
    auto quit = [&] { return host.quitRequested && host.quitRequested(); };
    for (const ScriptStep& step : steps) {
        if (step.action == ScriptStep::Action::Repeat) {
            for (int pass = 0; pass < step.count; ++pass) {
                if (!step.text.empty()) {
                    // Looked up before every pass, since the body may create, show or destroy the
                    // object. If it is already shown, the body does not run at all; using up all
                    // passes is not an error.
                    engine::GameObject* until = FindByPath(scene, step.text);
                    if (until && until->activeInHierarchy()) break;
                }
                if (auto failed = RunSteps(step.body, host)) return failed;
                // A nested run that ended on a quit returns nullopt, the same as success. Without
                // this test the next pass would start.
                if (quit()) return std::nullopt;
            }
            continue;
        }
        double target = scene.clock().now;
        if (step.when == ScriptStep::When::At) {
            // The small margin absorbs rounding: three waits of 0.1 can add up to
            // 0.30000000000000004, and "at 0.3" must still be accepted.
            if (step.seconds + 1e-9 < scene.clock().now)
                return ScriptError{step.line, "at " + Seconds(step.seconds) + " has already passed (the game is at " +
                                                  Seconds(scene.clock().now) + " s after waiting); use \"after\""};
            target = step.seconds;
        } else if (step.when == ScriptStep::When::After) {
            // Counted from the clock as it stands now, so time used by a wait-until-idle before
            // this step comes on top.
            target = scene.clock().now + step.seconds;
        }
        std::string why;
        if (!AdvanceTo(scene, target, &why)) return ScriptError{step.line, why};
        // The game may ask to quit while the clock advances; the step is then dropped. The second
        // test catches a quit caused by the step itself.
        if (quit()) return std::nullopt;
        if (auto problem = RunStep(step, host)) return ScriptError{step.line, *problem};
        if (quit()) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ScriptError> RunScript(const Script& script, ScriptHost& host) {
    // A host may pass a scene that is already running; it is not started twice.
    if (!host.scene.started()) host.scene.Start();
    return RunSteps(script.steps, host);
}

}  // namespace sdl
