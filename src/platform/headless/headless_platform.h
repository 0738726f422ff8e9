#pragma once
// The device for headless runs and tests: a fixed screen size, and a record of every request
// (vibrations, opened addresses, quit, sounds) that tests read back.
#include <string>
#include <vector>

#include "engine/platform.h"

namespace platform {

class HeadlessPlatform : public engine::Platform {
public:
    engine::Vec2 screenSize{1080, 1920};
    int sleepTimeout = 0;
    int vibrations = 0;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    engine::PlatformId id = engine::PlatformId::Headless;  // tests may pose as a phone

    engine::Vec2 ScreenSize() const override { return screenSize; }
    void SetSleepTimeout(int value) override { sleepTimeout = value; }
    engine::PlatformId Id() const override { return id; }
    void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
    void Quit() override { quitRequested = true; }
    void Vibrate() override { ++vibrations; }
};

class RecordingAudio : public engine::AudioDevice {
public:
    struct Played {
        std::string clip;
        bool muted;  // played while muted: not heard
    };
    std::vector<Played> played;

    void PlayOneShot(const engine::AudioClipPtr& clip) override { played.push_back({clip->name(), muted_}); }
    void SetMuted(bool muted) override { muted_ = muted; }
    bool Muted() const override { return muted_; }
    int HeardCount(const std::string& clip) const;

private:
    bool muted_ = false;
};

}  // namespace platform
