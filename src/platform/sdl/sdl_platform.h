#pragma once
// The desktop device: the render output size as the screen, xdg-open for addresses, a quit flag
// the main loop reads, and a log line where a phone would vibrate. In a web page (emscripten) it
// opens addresses in a new tab and vibrates through the browser where it can.
#include <string>

#include "engine/log.h"
#include "engine/platform.h"

namespace sdl {

class SdlPlatform : public engine::Platform {
public:
    // `openUrls` false (scripted and headless runs) only logs the address.
    SdlPlatform(engine::Log& log, bool openUrls) : log_(log), openUrls_(openUrls) {}

    // Set by the app from the renderer's output size (pixels, not window points).
    void SetScreenSize(engine::Vec2 size) { screenSize_ = size; }

    engine::Vec2 ScreenSize() const override { return screenSize_; }
    void SetSleepTimeout(int value) override { sleepTimeout_ = value; }
    int sleepTimeout() const { return sleepTimeout_; }
#ifdef __EMSCRIPTEN__
    engine::PlatformId Id() const override { return engine::PlatformId::Browser; }
#else
    engine::PlatformId Id() const override { return engine::PlatformId::Desktop; }
#endif
    void OpenUrl(const std::string& url) override;
    void Quit() override { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void Vibrate() override;

    // Only web and mail addresses are handed to the desktop; anything else (a file path, a
    // leading "-" that xdg-open would read as an option) is refused.
    static bool IsOpenableUrl(const std::string& url);

private:
    engine::Log& log_;
    bool openUrls_;
    engine::Vec2 screenSize_{540, 1170};
    int sleepTimeout_ = 0;
    bool quitRequested_ = false;
};

}  // namespace sdl
