#include "platform/sdl/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>

#include "art/png.h"
#include "engine/pointer.h"
#ifdef __EMSCRIPTEN__
#include "platform/browser/browser_text_source.h"
#else
#include "platform/sdl/desktop_text_source.h"
#endif
#include "platform/sdl/fast_clock.h"
#include "platform/sdl/frame_cache.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/script.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/browser/page_bridge.h"
#endif

namespace sdl {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;  // "within the next frame", for deciding to stay awake
constexpr double kLingerSeconds = 0.5;  // keep drawing this long after input or a timed event
constexpr double kMaxAnimatedStep = 0.1;  // a stall (a dragged window) must not jump the game
// Frames a second while only endless motion runs (the bobbing turn arrow, a turning chip): slow
// motions that still read at four frames a bob, for a few percent of a core; each frame costs a
// copy of the whole picture (in the window's kept frame, or the page's compositor).
constexpr int kAmbientFrameRate = 5;
// The smallest touch target a finger hits reliably, in window points (CSS pixels in a page).
constexpr float kMinimumTouchTarget = 44;

int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "ludo: %s\n", message.c_str());
    return code;
}

std::uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

SessionConfig ConfigFor(const AppOptions& o, bool realDevice, engine::Vec2 screen) {
    SessionConfig c;
    c.dataDir = o.dataDir.empty() ? engine::Settings::DefaultDataDir() : o.dataDir;
    c.seed = o.seed ? *o.seed : FreshSeed();
    c.screenSize = screen;
    c.realDevice = realDevice;
    c.verbose = o.verbose;
    return c;
}

void LogSeed(GameSession& session, std::uint64_t seed) {
    session.log.Info("Random seed " + std::to_string(seed) + " (repeat this run with --seed " + std::to_string(seed) + ")");
}

// Start-up is timed from the program's static initialisation (after the dynamic loader), the
// closest the program itself can see of the process start.
const auto kProgramStart = std::chrono::steady_clock::now();

void PrintTiming(const char* what) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
    std::printf("%s after %.1f ms\n", what, ms);
    std::fflush(stdout);
}

double RealSeconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

// The text source, or nullptr after saying why; a missing script font is said once and is no failure.
std::shared_ptr<TextSource> LoadText(std::string* error) {
#ifdef __EMSCRIPTEN__
    // The page's own text engine: every script, shaped, at no download cost.
    std::shared_ptr<TextSource> page = browser::BrowserTextSource::Create();
    if (page) std::puts("ludo: text drawn by the page's own text engine");
    else *error = "this browser cannot draw text (no 2D canvas)";
    return page;
#else
    std::string warning;
    auto text = LoadDesktopText(error, &warning, [](const std::string& line) { std::fprintf(stderr, "ludo: %s\n", line.c_str()); });
    if (text && !warning.empty()) std::fprintf(stderr, "ludo: %s\n", warning.c_str());
    return text;
#endif
}

// ---- the window ----

class Window {
public:
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Open(const AppOptions& o, std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = std::string("cannot open a window (no display?): ") + SDL_GetError() +
                     ". Headless runs: --screenshot FILE --at SECONDS, or --script FILE";
            return false;
        }
        videoStarted = true;
        // Without a display SDL may fall back to a driver that shows nothing; a window nobody can
        // see is no game. Asking for such a driver by name (SDL_VIDEODRIVER) is still allowed.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
            *error = "cannot open a window: no display found. Headless runs: --screenshot FILE --at SECONDS, or --script FILE";
            return false;
        }
        int w = o.width, h = o.height;
        SDL_Rect usable;
        if (!o.sizeGiven && SDL_GetDisplayUsableBounds(0, &usable) == 0 && h > usable.h * 0.95) {
            // The phone shape, shrunk to fit a landscape monitor.
            double k = usable.h * 0.95 / h;
            w = static_cast<int>(w * k);
            h = static_cast<int>(h * k);
        }
        window = SDL_CreateWindow("Ludo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            *error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        // The smallest phone shape at which every text is still readable.
        SDL_SetWindowMinimumSize(window, kMinimumWindow.x, kMinimumWindow.y);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            *error = std::string("cannot draw into the window: ") + SDL_GetError();
            return false;
        }
        return true;
    }
    engine::Vec2 OutputPixels() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    // Window points (mouse coordinates) to render pixels; they differ on high-density screens.
    engine::Vec2 ToPixels(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        engine::Vec2 out = OutputPixels();
        return {x * out.x / std::max(1, ww), y * out.y / std::max(1, wh)};
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
};

// The keys a focused text field takes: caret moves and deletes (repeating while held), and Tab,
// shift-Tab and Enter to leave it.
std::optional<engine::TextEntry::Key> EditKeyOf(const SDL_KeyboardEvent& k) {
    using Key = engine::TextEntry::Key;
    switch (k.keysym.sym) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        default: break;
    }
    if (k.repeat) return std::nullopt;
    switch (k.keysym.sym) {
        case SDLK_TAB: return (k.keysym.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        default: return std::nullopt;
    }
}

// Delivers one event to the game; true when it may change what is shown.
bool HandleEvent(const SDL_Event& e, const Window& window, GameSession& session, engine::PointerInput& pointer,
                 bool& quit) {
    engine::Scene& scene = *session.scene;
    const bool mouse = (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == SDL_BUTTON_LEFT &&
                       e.button.which != SDL_TOUCH_MOUSEID;  // touches come as fingers
    auto mouseAt = [&](int x, int y) { return window.ToPixels(static_cast<float>(x), static_cast<float>(y)); };
    auto fingerAt = [&](float x, float y) {
        engine::Vec2 out = window.OutputPixels();
        return engine::Vec2{x * out.x, y * out.y};
    };
    // Motion only matters while a press on a list is held; otherwise an idle game sleeps through it.
    auto trackMotion = [&] {
        const Uint8 state = pointer.tracking() ? SDL_ENABLE : SDL_IGNORE;
        SDL_EventState(SDL_MOUSEMOTION, state);
        SDL_EventState(SDL_FINGERMOTION, state);
    };
    switch (e.type) {
        case SDL_QUIT: quit = true; return false;
        case SDL_MOUSEBUTTONDOWN:
            if (!mouse) return false;
            pointer.Down(mouseAt(e.button.x, e.button.y));
            trackMotion();
            return true;
        case SDL_MOUSEBUTTONUP:
            if (!mouse) return false;
            pointer.Up(mouseAt(e.button.x, e.button.y));
            trackMotion();
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            pointer.Move(mouseAt(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            pointer.Wheel(mouseAt(x, y), e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
            return true;
        }
        case SDL_FINGERDOWN:
            pointer.Down(fingerAt(e.tfinger.x, e.tfinger.y));
            trackMotion();
            return true;
        case SDL_FINGERMOTION: pointer.Move(fingerAt(e.tfinger.x, e.tfinger.y)); return true;
        case SDL_FINGERUP:
            pointer.Up(fingerAt(e.tfinger.x, e.tfinger.y));
            trackMotion();
            return true;
        case SDL_KEYDOWN:
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) && !e.key.repeat) {
                scene.PressBackKey();
                return true;
            }
            if (auto key = EditKeyOf(e.key)) {
                if (auto* entry = scene.focusedEntry()) entry->PressKey(*key);
                return true;
            }
            return false;
        case SDL_TEXTINPUT: scene.TypeText(e.text.text); return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                session.Resize(window.OutputPixels());
            return true;
        default: return false;
    }
}

// The on-screen keyboard and input methods only while a text field has the focus.
void SyncTextInput(const engine::Scene& scene) {
    bool want = scene.focusedEntry() != nullptr;
    if (want && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!want && SDL_IsTextInputActive()) SDL_StopTextInput();
}

int RunWindowLoop(const AppOptions& o, const SceneBuilder& builder) {
    Window window;
    std::string why;
    if (!window.Open(o, &why)) return Fail(why);
    auto text = LoadText(&why);
    if (!text) return Fail(why);

    // Pointer motion is dropped except during a press on a list: an idle game sleeps while the mouse moves.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);

    SessionConfig config = ConfigFor(o, /*realDevice=*/true, window.OutputPixels());
    GameSession session(config, builder);
    LogSeed(session, config.seed);
    session.scene->minimumTouchRadius = kMinimumTouchTarget / 2 * window.ToPixels(1, 1).x;
    Renderer renderer(window.renderer, text);
    FrameCache frames(window.renderer);
    engine::Scene& scene = *session.scene;
    scene.Start();
    SyncTextInput(scene);
    engine::PointerInput pointer(scene);

    double last = RealSeconds();
    double lingerUntil = last + kLingerSeconds;
    Motion motion = Motion::Moving;
    bool quit = false;
    while (!quit && !session.platform.quitRequested()) {
        if (motion != Motion::Moving) {
            // Asleep until an event or the next timed thing in the game (game seconds run as real
            // ones); with ambient motion, at most until its next frame.
            double wait = scene.NextDueTime() - scene.clock().now;
            if (motion == Motion::Ambient) wait = std::min(wait, 1.0 / kAmbientFrameRate - (RealSeconds() - last));
            if (std::isinf(wait)) SDL_WaitEvent(nullptr);
            else if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(std::ceil(wait * 1000), 1.0, double(INT_MAX))));
        }
        double frameStart = RealSeconds();
        double dt = frameStart - last;
        if (motion != Motion::Still) dt = std::min(dt, kMaxAnimatedStep);
        last = frameStart;

        double dueBefore = scene.NextDueTime();
        scene.Step(dt);  // first bring the game to now, then deliver what happened meanwhile
        if (dueBefore <= scene.clock().now) lingerUntil = frameStart + kLingerSeconds;

        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (HandleEvent(e, window, session, pointer, quit)) lingerUntil = frameStart + kLingerSeconds;
        SyncTextInput(scene);

        // Nothing happened but endless motion: only its part of the screen is drawn again.
        const bool ambientOnly = motion == Motion::Ambient && frameStart >= lingerUntil && MotionOf(scene, kFrameSeconds) == Motion::Ambient;
        frames.DrawAndPresent(renderer, scene, ambientOnly);
        if (o.timing) {
            PrintTiming("first frame presented");
            return 0;
        }
        if (scene.clock().frameCount % 600 == 0) renderer.textures().DropUnused();

        motion = frameStart < lingerUntil ? Motion::Moving : MotionOf(scene, kFrameSeconds);
        if (motion == Motion::Moving) {
            // The game's frame rate (60 unless it asks otherwise), also where vsync is missing or faster.
            double frame = 1.0 / std::max(1, scene.clock().targetFrameRate);
            double spent = RealSeconds() - frameStart;
            if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
        }
    }
    return 0;
}

#ifdef __EMSCRIPTEN__
// ---- the browser: the page's animation frames drive the loop (no blocking waits in a page) ----

struct BrowserRun {
    Window window;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<FrameCache> frames;
    std::unique_ptr<engine::PointerInput> pointer;
    double last = 0, lingerUntil = 0, lastDrawn = 0;
    Motion motion = Motion::Moving;
    bool quit = false, fastClock = false;
};

void DeliverBrowserEvents(BrowserRun& run) {
    SDL_Event e;
    double now = RealSeconds();
    while (SDL_PollEvent(&e))
        if (HandleEvent(e, run.window, *run.session, *run.pointer, run.quit)) {
            run.lingerUntil = now + kLingerSeconds;
            run.motion = Motion::Moving;
        }
    browser::AfterEvents();
}

// Until the next frame worth drawing the page asks for no animation frames (input wakes it).
void PaceBrowserFrames(const BrowserRun& run, double now) {
    const engine::Scene& scene = *run.session->scene;
    if (run.fastClock || run.motion == Motion::Moving) return;
    double sleep = scene.NextDueTime() - scene.clock().now;
    if (run.motion == Motion::Ambient) sleep = std::min(sleep, run.lastDrawn + 1.0 / kAmbientFrameRate - now);
    browser::PaceFrames(sleep);
}

// One animation frame of the page. As on the desktop: moving scenes are drawn at the page's frame
// rate, endless motion alone (a bobbing arrow) at a tenth of it and only where it is, and a still
// scene not at all; the page keeps showing the last picture.
void BrowserFrame(void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    engine::Scene& scene = *run.session->scene;
    double frameStart = RealSeconds();
    if (browser::TakeWakeRequest()) {
        run.motion = Motion::Moving;
        run.lingerUntil = frameStart + kLingerSeconds;
    }
    if (run.motion != Motion::Moving && !run.fastClock) {
        // Asleep: nothing changes until an event comes, something is due or the next ambient frame.
        SDL_PumpEvents();
        const bool due = scene.NextDueTime() <= scene.clock().now + (frameStart - run.last);
        // (a timer may fire a little early: a frame within 10 % of its time counts as due)
        const bool ambientDue = run.motion == Motion::Ambient && frameStart - run.lastDrawn >= 0.9 / kAmbientFrameRate;
        if (!due && !ambientDue && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            PaceBrowserFrames(run, frameStart);
            browser::AfterFrame(false, (RealSeconds() - frameStart) * 1000);
            return;
        }
    }
    double dt = frameStart - run.last;  // game seconds run as real ones, also across a sleep
    if (run.motion != Motion::Still) dt = std::min(dt, kMaxAnimatedStep);
    run.last = frameStart;

    double dueBefore = scene.NextDueTime();
    if (run.fastClock) {
        // Tests: every due wait, delayed call and tween end comes at once, as in the headless modes.
        for (int i = 0; i < 400 && scene.StepToNextDue(); ++i) {
        }
        scene.Step(1.0 / 60);
    } else {
        scene.Step(dt);
    }
    if (dueBefore <= scene.clock().now) run.lingerUntil = frameStart + kLingerSeconds;
    DeliverBrowserEvents(run);

    const bool ambientOnly = !run.fastClock && run.motion == Motion::Ambient && frameStart >= run.lingerUntil &&
                             MotionOf(scene, kFrameSeconds) == Motion::Ambient;
    const bool draw = run.fastClock || run.motion != Motion::Still || frameStart < run.lingerUntil ||
                      dueBefore <= scene.clock().now;
    if (draw) {
        run.frames->DrawAndPresent(*run.renderer, scene, ambientOnly);
        run.lastDrawn = frameStart;
        if (scene.clock().frameCount % 600 == 0) run.renderer->textures().DropUnused();
    }
    run.motion = frameStart < run.lingerUntil ? Motion::Moving : MotionOf(scene, kFrameSeconds);
    PaceBrowserFrames(run, frameStart);
    browser::AfterFrame(draw, (RealSeconds() - frameStart) * 1000);

    if (run.quit || run.session->platform.quitRequested()) {
        emscripten_cancel_main_loop();
        browser::Leave();
    }
}

int RunBrowser(AppOptions o, const SceneBuilder& builder) {
    // Keys go to the game only while the canvas has the focus: the page's hidden text field takes
    // the typing (and the phone keyboard's word completion) while a name field is focused.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    o.width = std::max(1, static_cast<int>(cssWidth));
    o.height = std::max(1, static_cast<int>(cssHeight));
    o.sizeGiven = true;

    static auto* run = new BrowserRun;  // lives as long as the page
    std::string why;
    if (!run->window.Open(o, &why)) return Fail(why);
    auto text = LoadText(&why);
    if (!text) return Fail(why);
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);

    SessionConfig config = ConfigFor(o, /*realDevice=*/true, run->window.OutputPixels());
    run->session = std::make_unique<GameSession>(config, builder);
    LogSeed(*run->session, config.seed);
    run->session->scene->minimumTouchRadius = kMinimumTouchTarget / 2 * run->window.ToPixels(1, 1).x;
    run->renderer = std::make_unique<Renderer>(run->window.renderer, text);
    run->frames = std::make_unique<FrameCache>(run->window.renderer, /*windowKeepsFrame=*/true);  // see pre.js
    run->fastClock = browser::FastClock();
    browser::Attach(*run->session, [] { DeliverBrowserEvents(*run); });
    run->session->scene->Start();
    run->pointer = std::make_unique<engine::PointerInput>(*run->session->scene);
    run->last = RealSeconds();
    run->lingerUntil = run->last + kLingerSeconds;
    emscripten_set_main_loop_arg(BrowserFrame, run, 0, /*simulate_infinite_loop=*/false);
    return 0;
}
#endif

int RunWindow(const AppOptions& o, const SceneBuilder& builder) {
#ifdef __EMSCRIPTEN__
    return RunBrowser(o, builder);
#endif
    int code = RunWindowLoop(o, builder);
    SDL_Quit();  // after the window and the sound are gone: also ends SDL's helper connections
    return code;
}

// ---- headless ----

struct Headless {
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<GameSession> session;

    bool Open(const AppOptions& o, const SceneBuilder& builder, std::string* error) {
        target = OffscreenTarget::Create(o.width, o.height, error);
        if (!target) return false;
        auto text = LoadText(error);
        if (!text) return false;
        renderer = std::make_unique<Renderer>(target->renderer(), text);
        SessionConfig config = ConfigFor(o, /*realDevice=*/false,
                                         {static_cast<float>(o.width), static_cast<float>(o.height)});
        session = std::make_unique<GameSession>(config, builder);
        LogSeed(*session, config.seed);
        return true;
    }
    engine::Image Capture() {
        renderer->Draw(*session->scene);
        return target->Capture();
    }
};

}  // namespace

int RunScreenshot(const AppOptions& o, const SceneBuilder& builder) {
    Headless run;
    std::string why;
    if (!run.Open(o, builder, &why)) return Fail(why);
    if (!AdvanceTo(*run.session->scene, o.screenshotAt, &why)) return Fail(why);
    std::error_code ec;
    std::filesystem::path file(o.screenshotFile);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    engine::Image shot = run.Capture();
    if (o.timing) PrintTiming("first frame drawn");
    if (!art::WritePng(shot, o.screenshotFile, &why)) return Fail(why);
    if (o.timing) PrintTiming("screenshot written");
    return 0;
}

int RunScriptFile(const AppOptions& o, const SceneBuilder& builder) {
    std::string why;
    auto text = ReadScriptFile(o.scriptFile, &why);
    if (!text) return Fail(why, 2);
    ScriptError error;
    auto script = ParseScript(*text, &error);
    if (!script) return Fail(error.Describe(o.scriptFile), 2);

    Headless run;
    if (!run.Open(o, builder, &why)) return Fail(why);
    ScriptHost host{*run.session->scene, [&] { return run.Capture(); },
                    [&] { return run.session->platform.quitRequested(); }};
    if (auto failed = RunScript(*script, host)) return Fail(failed->Describe(o.scriptFile));
    return 0;
}

int RunApp(const std::vector<std::string>& args, const BuilderForOptions& builderFor) {
    std::string why;
    auto options = ParseArguments(args, &why);
    if (!options) return Fail(why, 2);
    if (options->help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    const SceneBuilder builder = builderFor(*options);
    if (!options->screenshotFile.empty()) return RunScreenshot(*options, builder);
    if (!options->scriptFile.empty()) return RunScriptFile(*options, builder);
    return RunWindow(*options, builder);
}

}  // namespace sdl
