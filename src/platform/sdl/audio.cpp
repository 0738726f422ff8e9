/*
 * Sums overlapping clips into one mono stream that SDL pulls from its own audio thread. The game
 * side adds voices, and the callback advances each voice's read position and drops it at its end.
 * One mutex guards the voice list and the mute flag across both threads. If the subsystem or
 * device fails to open, playing a clip does nothing.
 */
#include "platform/sdl/audio.h"

#include <algorithm>
#include <string>

#include "engine/sprite.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sdl {

void Mixer::Play(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    const auto& pcm = clip->samples().pcm;  // made here, on the caller's thread, not the audio thread
    if (pcm.empty()) return;
    std::lock_guard lock(mutex_);
    // Checked under the same lock SetMuted clears with, so no voice can slip in after a mute.
    if (muted_) return;
    // Voices are appended in order of playing, so the front one is the oldest.
    if (static_cast<int>(voices_.size()) >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({clip, &pcm, 0});
}

void Mixer::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
    if (muted) voices_.clear();
}

bool Mixer::Muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

int Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void Mixer::Mix(std::int16_t* out, int frames) {
    std::lock_guard lock(mutex_);
    accumulator_.assign(static_cast<size_t>(std::max(0, frames)), 0);
    for (auto& v : voices_) {
        // Finished voices are erased below, so next stays within the clip and the subtraction
        // cannot wrap.
        size_t n = std::min(accumulator_.size(), v.pcm->size() - v.next);
        for (size_t i = 0; i < n; ++i) accumulator_[i] += (*v.pcm)[v.next + i];
        v.next += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.next >= v.pcm->size(); });
    // Clamping waits until all voices are summed: two samples of 30000 make 60000 and come out as
    // 32767. Even 32 full-scale voices fit in 32 bits.
    for (size_t i = 0; i < accumulator_.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(accumulator_[i], INT16_MIN, INT16_MAX));
}

SdlAudio::SdlAudio(engine::Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning(std::string("No audio (sound is silent): ") + SDL_GetError());
        return;
    }
    subsystemStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = engine::Samples::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // Allowing no changes (the last 0) keeps the callback's format as requested, which Mix relies
    // on.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);  // SDL converts to what the device takes
    if (device_ == 0) {
        log.Warning(std::string("No audio device (sound is silent): ") + SDL_GetError());
        return;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    // Closing stops the callback before mixer_, which it uses, is destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::PlayOneShot(const engine::AudioClipPtr& clip) {
    if (!device_ || !clip || mixer_.Muted()) return;
    mixer_.Play(clip);
#ifdef __EMSCRIPTEN__
    // The page suspends its audio context while nothing plays (a running one costs CPU even when
    // silent); it wakes it for this sound and keeps it running until the sound has ended.
    const double seconds = static_cast<double>(clip->samples().pcm.size()) / engine::Samples::kRate;
    EM_ASM({ if (Module.ludoPage) Module.ludoPage.soundPlayed($0); }, seconds);
#endif
}

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
    // Two bytes per mono frame: 2048 bytes are 1024 frames.
    static_cast<SdlAudio*>(self)->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
}

}  // namespace sdl
