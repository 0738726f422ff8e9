#pragma once
// One run of the game: its services (log, random source, settings, platform, sound) and the scene
// built from them. Shared by the window, the headless modes and the tests.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "platform/sdl/sdl_platform.h"

namespace sdl {

using SceneBuilder = std::function<void(engine::Scene&)>;

struct SessionConfig {
    std::filesystem::path dataDir;  // empty: settings kept in memory only
    std::uint64_t seed = 1;
    engine::Vec2 screenSize{540, 1170};
    bool realDevice = false;  // SDL sound and xdg-open; otherwise silent and addresses only logged
    bool verbose = false;
};

class GameSession {
public:
    GameSession(const SessionConfig& config, SceneBuilder builder);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Declared in dependency order: the scene goes first, while the services it uses still exist.
    engine::Log log;
    engine::Random random;
    std::unique_ptr<engine::Settings> settings;
    SdlPlatform platform;
    std::unique_ptr<engine::AudioDevice> audio;
    std::unique_ptr<engine::Scene> scene;

    // The screen changed size: the platform reports the new size and the game may re-fit.
    void Resize(engine::Vec2 pixels);
};

}  // namespace sdl
