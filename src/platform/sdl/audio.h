#pragma once
// Sound output: a mixer of overlapping one-shots (mono int16 at 44100 Hz) behind the engine's
// audio device, fed to SDL's audio callback. Without an audio device the game stays silent.
#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"

namespace sdl {

// Mixes the one-shots that are playing. Thread-safe: the game plays clips on the main thread
// while the audio thread pulls samples.
class Mixer {
public:
    static constexpr int kMaxVoices = 32;  // the oldest voice gives way beyond this

    void Play(const engine::AudioClipPtr& clip);
    // Muting also silences (drops) every sound already playing.
    void SetMuted(bool muted);
    bool Muted() const;
    int voiceCount() const;
    // Writes `frames` mono samples: the sum of every voice, saturated to int16.
    void Mix(std::int16_t* out, int frames);

private:
    struct Voice {
        engine::AudioClipPtr clip;  // keeps the samples alive while playing
        const std::vector<std::int16_t>* pcm;
        size_t next = 0;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<std::int32_t> accumulator_;
    bool muted_ = false;
};

// For runs without sound (scripts, screenshots): keeps the mute switch, plays nothing.
class SilentAudio : public engine::AudioDevice {
public:
    void PlayOneShot(const engine::AudioClipPtr&) override {}
    void SetMuted(bool muted) override { muted_ = muted; }
    bool Muted() const override { return muted_; }

private:
    bool muted_ = false;
};

class SdlAudio : public engine::AudioDevice {
public:
    // Opens the default output; on failure logs one line and stays silent.
    explicit SdlAudio(engine::Log& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(const engine::AudioClipPtr& clip) override;
    void SetMuted(bool muted) override { mixer_.SetMuted(muted); }
    bool Muted() const override { return mixer_.Muted(); }
    bool hasDevice() const { return device_ != 0; }
    Mixer& mixer() { return mixer_; }

private:
    static void Callback(void* self, Uint8* stream, int bytes);
    Mixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystemStarted_ = false;
};

}  // namespace sdl
