#include "platform/sdl/app.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "art/png.h"
#include "platform/sdl/fast_clock.h"
#include "platform/sdl/font.h"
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

// Whether the picture changes by itself: tweens, animators, particles, or a timed event due
// within the next frame.
bool IsAnimating(engine::Scene& scene) {
    if (scene.tweens().count() > 0) return true;
    if (scene.NextDueTime() <= scene.clock().now + kFrameSeconds) return true;
    bool moving = false;
    double now = scene.clock().now;
    scene.Visit([&](engine::GameObject& o) {
        if (moving || !o.activeInHierarchy()) return;
        if (auto* a = o.GetComponent<engine::Animator>(); a && a->isPlaying()) moving = true;
        if (auto* p = o.GetComponent<engine::ParticleEffect>();
            p && p->playCount() > 0 && now - p->startedAt() < p->lifetime)
            moving = true;
    });
    return moving;
}

double RealSeconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

std::optional<FontSet> LoadFonts() {
    std::string why;
    auto fonts = FindFonts(&why);
    if (!fonts) Fail(why);
    return fonts;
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
        SDL_SetWindowMinimumSize(window, 180, 320);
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

// Delivers one event to the game; true when it may change what is shown.
bool HandleEvent(const SDL_Event& e, const Window& window, GameSession& session, bool& quit) {
    engine::Scene& scene = *session.scene;
    switch (e.type) {
        case SDL_QUIT: quit = true; return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;  // touches come as fingers
            scene.Touch(window.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_FINGERDOWN: {
            engine::Vec2 out = window.OutputPixels();
            scene.Touch({e.tfinger.x * out.x, e.tfinger.y * out.y});
            return true;
        }
        case SDL_KEYDOWN:
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) && !e.key.repeat) {
                scene.PressBackKey();
                return true;
            }
            if (e.key.keysym.sym == SDLK_BACKSPACE) {
                scene.Backspace();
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
    auto fonts = LoadFonts();
    if (!fonts) return 1;

    // Pointer motion is never used: dropping it keeps an idle game asleep while the mouse moves.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);

    SessionConfig config = ConfigFor(o, /*realDevice=*/true, window.OutputPixels());
    GameSession session(config, builder);
    LogSeed(session, config.seed);
    Renderer renderer(window.renderer, *fonts);
    engine::Scene& scene = *session.scene;
    scene.Start();
    SyncTextInput(scene);

    double last = RealSeconds();
    double lingerUntil = last + kLingerSeconds;
    bool animating = true;
    bool quit = false;
    while (!quit && !session.platform.quitRequested()) {
        if (!animating) {
            // Asleep until an event or the next timed thing in the game (game seconds run as real ones).
            double wait = scene.NextDueTime() - scene.clock().now;
            if (std::isinf(wait)) SDL_WaitEvent(nullptr);
            else SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(std::ceil(wait * 1000), 1.0, double(INT_MAX))));
        }
        double frameStart = RealSeconds();
        double dt = frameStart - last;
        if (animating) dt = std::min(dt, kMaxAnimatedStep);
        last = frameStart;

        double dueBefore = scene.NextDueTime();
        scene.Step(dt);  // first bring the game to now, then deliver what happened meanwhile
        if (dueBefore <= scene.clock().now) lingerUntil = frameStart + kLingerSeconds;

        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (HandleEvent(e, window, session, quit)) lingerUntil = frameStart + kLingerSeconds;
        SyncTextInput(scene);

        renderer.Draw(scene);
        SDL_RenderPresent(window.renderer);
        if (scene.clock().frameCount % 600 == 0) renderer.textures().DropUnused();

        animating = frameStart < lingerUntil || IsAnimating(scene);
        if (animating) {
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
    std::optional<FontSet> fonts;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<Renderer> renderer;
    double last = 0, lingerUntil = 0;
    bool animating = true, quit = false, fastClock = false;
};

void DeliverBrowserEvents(BrowserRun& run) {
    SDL_Event e;
    double now = RealSeconds();
    while (SDL_PollEvent(&e))
        if (HandleEvent(e, run.window, *run.session, run.quit)) {
            run.lingerUntil = now + kLingerSeconds;
            run.animating = true;
        }
    browser::AfterEvents();
}

void BrowserFrame(void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    engine::Scene& scene = *run.session->scene;
    double frameStart = RealSeconds();
    if (browser::TakeWakeRequest()) run.animating = true;
    if (!run.animating && !run.fastClock) {
        // Asleep, as the desktop loop is: nothing changes until an event comes or something is due.
        SDL_PumpEvents();
        bool due = scene.NextDueTime() <= scene.clock().now + (frameStart - run.last);
        if (!due && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            browser::AfterFrame(false, (RealSeconds() - frameStart) * 1000);
            return;
        }
    }
    double dt = frameStart - run.last;  // game seconds run as real ones, also across a sleep
    if (run.animating) dt = std::min(dt, kMaxAnimatedStep);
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

    // An idle menu draws nothing: the page keeps showing the last picture.
    bool draw = run.animating || run.fastClock;
    if (draw) {
        run.renderer->Draw(scene);
        SDL_RenderPresent(run.window.renderer);
        if (scene.clock().frameCount % 600 == 0) run.renderer->textures().DropUnused();
    }
    run.animating = frameStart < run.lingerUntil || IsAnimating(scene);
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
    run->fonts = LoadFonts();
    if (!run->fonts) return 1;
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);

    SessionConfig config = ConfigFor(o, /*realDevice=*/true, run->window.OutputPixels());
    run->session = std::make_unique<GameSession>(config, builder);
    LogSeed(*run->session, config.seed);
    run->renderer = std::make_unique<Renderer>(run->window.renderer, *run->fonts);
    run->fastClock = browser::FastClock();
    browser::Attach(*run->session, [] { DeliverBrowserEvents(*run); });
    run->session->scene->Start();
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
        auto fonts = FindFonts(error);
        if (!fonts) return false;
        renderer = std::make_unique<Renderer>(target->renderer(), *fonts);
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
    if (!art::WritePng(run.Capture(), o.screenshotFile, &why)) return Fail(why);
    return 0;
}

int RunScriptFile(const AppOptions& o, const SceneBuilder& builder) {
    std::ifstream in(o.scriptFile, std::ios::binary);
    if (!in) return Fail("cannot read the script " + o.scriptFile, 2);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    ScriptError error;
    auto script = ParseScript(text, &error);
    if (!script) return Fail(error.Describe(o.scriptFile), 2);

    Headless run;
    std::string why;
    if (!run.Open(o, builder, &why)) return Fail(why);
    ScriptHost host{*run.session->scene, [&] { return run.Capture(); },
                    [&] { return run.session->platform.quitRequested(); }};
    if (auto failed = RunScript(*script, host)) return Fail(failed->Describe(o.scriptFile));
    return 0;
}

int RunApp(const std::vector<std::string>& args, const SceneBuilder& builder) {
    std::string why;
    auto options = ParseArguments(args, &why);
    if (!options) return Fail(why, 2);
    if (options->help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (!options->screenshotFile.empty()) return RunScreenshot(*options, builder);
    if (!options->scriptFile.empty()) return RunScriptFile(*options, builder);
    return RunWindow(*options, builder);
}

}  // namespace sdl
