/*
 * Builds the services a game needs from one config and connects them to a scene, which is left
 * unstarted; later size changes go through Resize.
 */
#include "platform/sdl/session.h"

#include "platform/sdl/audio.h"

namespace sdl {

GameSession::GameSession(const SessionConfig& config, SceneBuilder builder)
    : random(config.seed), platform(log, config.realDevice) {
    log.SetEcho(true, config.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    settings = config.dataDir.empty() ? std::make_unique<engine::Settings>()
                                      : std::make_unique<engine::Settings>(config.dataDir / "settings.json", &log);
    if (config.realDevice) audio = std::make_unique<SdlAudio>(log);
    else audio = std::make_unique<SilentAudio>();
    platform.SetScreenSize(config.screenSize);
    // The scene receives plain pointers, so these services have to outlive it.
    scene = std::make_unique<engine::Scene>(
        engine::Services{&platform, audio.get(), settings.get(), &log, &random});
    scene->SetBuilder(std::move(builder));
}

void GameSession::Resize(engine::Vec2 pixels) {
    if (pixels == platform.ScreenSize()) return;
    platform.SetScreenSize(pixels);
    // Before the start only the stored size changes; a running scene has to be told.
    if (scene->started()) scene->NotifyScreenSizeChanged();
}

}  // namespace sdl
