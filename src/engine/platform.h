#pragma once
// What the game asks of the device. The desktop backend implements these for real; the headless
// implementation records every call so tests can read it back.
#include <string>

#include "engine/math.h"
#include "engine/sprite.h"

namespace engine {

enum class PlatformId { Desktop, Browser, Android, IPhone, Headless };

class Platform {
public:
    virtual ~Platform() = default;
    virtual Vec2 ScreenSize() const = 0;  // pixels
    virtual void SetSleepTimeout(int value) = 0;
    virtual PlatformId Id() const = 0;
    virtual bool IsDebugBuild() const;
    virtual std::string Version() const;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void Quit() = 0;
    virtual void Vibrate() = 0;
};

// The one audio output: overlapping one-shots and a mute switch.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void PlayOneShot(const AudioClipPtr& clip) = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool Muted() const = 0;
};

}  // namespace engine
