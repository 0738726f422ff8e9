#include "platform/browser/page_bridge.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "classic/computer_level.h"
#include "engine/random.h"
#include "engine/views.h"
#include "platform/sdl/script.h"

namespace browser {

namespace {

struct PageState {
    sdl::GameSession* session = nullptr;
    std::function<void()> pumpEvents;
    bool focusSent = false;
    std::string textSent;
    bool firstFrameSeen = false;
    std::string dataSignature;
    // Wasm time per frame, for the performance notes.
    long drawnFrames = 0, idleFrames = 0;
    double drawnMs = 0, idleMs = 0;
    std::string answer;  // kept alive for the page to read
    bool wakeRequested = false;
};

PageState& State() {
    static PageState state;
    return state;
}

// Everything the game keeps (the settings file, and whatever joins it in the data folder) is
// written by rename, so a new write shows as a new inode: a change of any file's name, inode,
// time or size means the page should store the folder.
void StoreDataWhenChanged(PageState& s) {
    const auto& file = s.session->settings->file();
    if (file.empty()) return;
    std::string signature;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        struct stat st {};
        if (stat(entry.path().c_str(), &st) != 0) continue;
        signature += entry.path().filename().string() + ':' + std::to_string(st.st_ino) + ':' +
                     std::to_string(st.st_mtime) + ':' + std::to_string(st.st_size) + ';';
    }
    if (signature == s.dataSignature) return;
    s.dataSignature = signature;
    EM_ASM(Module.ludoPage.storeFiles());
}

void MirrorFocus(PageState& s) {
    const engine::TextEntry* entry = s.session->scene->focusedEntry();
    bool focused = entry != nullptr;
    const std::string text = focused ? entry->text : std::string();
    if (focused == s.focusSent && text == s.textSent) return;
    s.focusSent = focused;
    s.textSent = text;
    EM_ASM({ Module.ludoPage.focusText($0, UTF8ToString($1)); }, focused ? 1 : 0, text.c_str());
}


// A screen pixel in page (CSS) pixels, as a person's finger would touch it.
std::string PagePoint(engine::Vec2 pixel) {
    double ratio = emscripten_get_device_pixel_ratio();
    char text[64];
    std::snprintf(text, sizeof text, "{\"x\":%.2f,\"y\":%.2f}", pixel.x / ratio, pixel.y / ratio);
    return text;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// The wasm time of every choice of a Hard seat over `matches` seeded four-seat classic matches
// against three Easy seats: what a Hard computer costs a frame in this browser.
std::string HardChoiceTiming(int matches) {
    namespace rules = classic_rules;
    std::vector<double> ms;
    for (int m = 1; m <= matches; ++m) {
        rules::MatchState match = rules::NewMatch(4, false);
        engine::Random random(static_cast<std::uint64_t>(m));
        rules::PlayToTheEnd(match, random, [&](const rules::MatchState& at, const rules::TokenIds&, int v) {
            if (at.SeatOnTurn() != 0) return rules::PickToken(rules::ComputerLevel::Easy, at, v);
            const double start = emscripten_get_now();
            const int token = rules::PickToken(rules::ComputerLevel::Hard, at, v);
            ms.push_back(emscripten_get_now() - start);
            return token;
        });
    }
    if (ms.empty()) return "null";
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double t : ms) sum += t;
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
    std::ostringstream out;
    out << "{\"choices\":" << ms.size() << ",\"meanMs\":" << sum / static_cast<double>(ms.size()) << ",\"p50Ms\":" << at(0.5)
        << ",\"p99Ms\":" << at(0.99) << ",\"maxMs\":" << ms.back() << "}";
    return out.str();
}

// Answers to the browser test's questions, as JSON ("null" for an unknown object).
std::string Answer(const std::string& request) {
    PageState& s = State();
    if (!s.session) return "null";
    engine::Scene& scene = *s.session->scene;
    std::string verb = request.substr(0, request.find(' '));
    std::string path = request.size() > verb.size() + 1 ? request.substr(verb.size() + 1) : "";
    if (verb == "stats") {
        std::ostringstream out;
        out << "{\"drawnFrames\":" << s.drawnFrames << ",\"drawnMs\":" << s.drawnMs << ",\"idleFrames\":" << s.idleFrames
            << ",\"idleMs\":" << s.idleMs << ",\"screen\":" << PagePoint(scene.ScreenSize()) << ",\"pixels\":{\"x\":"
            << scene.ScreenSize().x << ",\"y\":" << scene.ScreenSize().y << "}}";
        return out.str();
    }
    if (verb == "hard-choice-timing") return HardChoiceTiming(std::clamp(std::atoi(path.c_str()), 1, 200));
    if (verb == "focus") {
        const engine::TextEntry* entry = scene.focusedEntry();
        return entry ? Quote(entry->text) : "null";
    }
    engine::GameObject* obj = sdl::FindByPath(scene, path);
    if (!obj) return "null";
    if (verb == "shown") return obj->activeInHierarchy() ? "true" : "false";
    if (verb == "point") return PagePoint(sdl::ScreenPointOf(scene, *obj));
    if (verb == "rect") {  // an interface element's rectangle in page pixels
        auto* rect = obj->GetComponent<engine::UiRect>();
        if (!rect) return "null";
        engine::Vec3 c = obj->position();
        engine::Vec3 scale = obj->lossyScale();
        engine::Vec2 a = scene.CanvasToScreen({c.x - rect->size.x * scale.x / 2, c.y + rect->size.y * scale.y / 2});
        engine::Vec2 b = scene.CanvasToScreen({c.x + rect->size.x * scale.x / 2, c.y - rect->size.y * scale.y / 2});
        double ratio = emscripten_get_device_pixel_ratio();
        char text[128];
        std::snprintf(text, sizeof text, "{\"left\":%.2f,\"top\":%.2f,\"right\":%.2f,\"bottom\":%.2f}", a.x / ratio,
                      a.y / ratio, b.x / ratio, b.y / ratio);
        return text;
    }
    if (verb == "touchable") {
        engine::GameObject* target = sdl::FirstTouchable(*obj);
        return target ? PagePoint(sdl::ScreenPointOf(scene, *target)) : "null";
    }
    if (verb == "text") {
        if (auto* e = obj->GetComponent<engine::TextEntry>()) return Quote(e->text);
        if (auto* t = obj->GetComponent<engine::TextView>()) return Quote(t->text);
        return "null";
    }
    if (verb == "colour") {  // an image's tint, 0xRRGGBB
        auto* image = obj->GetComponent<engine::ImageView>();
        if (!image) return "null";
        auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
        char text[16];
        std::snprintf(text, sizeof text, "%d", byte(image->color.r) << 16 | byte(image->color.g) << 8 | byte(image->color.b));
        return text;
    }
    return "null";
}

}  // namespace

void Attach(sdl::GameSession& session, std::function<void()> pumpEvents) {
    PageState& s = State();
    s.session = &session;
    s.pumpEvents = std::move(pumpEvents);
}

bool FastClock() { return EM_ASM_INT(return Module.ludoFastClock ? 1 : 0;) != 0; }

void AfterEvents() {
    PageState& s = State();
    if (!s.session) return;
    MirrorFocus(s);
    StoreDataWhenChanged(s);
}

void AfterFrame(bool drew, double wasmMs) {
    PageState& s = State();
    if (drew) {
        ++s.drawnFrames;
        s.drawnMs += wasmMs;
    } else {
        ++s.idleFrames;
        s.idleMs += wasmMs;
    }
    if (drew && !s.firstFrameSeen) {
        s.firstFrameSeen = true;
        EM_ASM(Module.ludoPage.firstFrame());
    }
}

bool TakeWakeRequest() { return std::exchange(State().wakeRequested, false); }

void Leave() { EM_ASM(Module.ludoPage.leave()); }

}  // namespace browser

// Called by the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void ludo_back() {
    auto& s = browser::State();
    if (!s.session) return;
    s.session->scene->PressBackKey();
    s.wakeRequested = true;
}

// The phone keyboard's edit of the focused field: `backspaces` characters removed from the end,
// then `text` added (a word completion replaces the end of the word this way).
EMSCRIPTEN_KEEPALIVE void ludo_edit(int backspaces, const char* text) {
    auto* session = browser::State().session;
    if (!session) return;
    for (int i = 0; i < backspaces; ++i) session->scene->Backspace();
    if (text && *text) session->scene->TypeText(text);
    browser::State().wakeRequested = true;  // the field shows the new text
    browser::AfterEvents();
}

// Delivers queued input now (from inside the page's touch handler).
EMSCRIPTEN_KEEPALIVE void ludo_pump() {
    auto& s = browser::State();
    if (s.pumpEvents) s.pumpEvents();
}

EMSCRIPTEN_KEEPALIVE const char* ludo_query(const char* request) {
    auto& s = browser::State();
    s.answer = browser::Answer(request ? request : "");
    return s.answer.c_str();
}

}  // extern "C"
