// Sound: the mixer behind the desktop audio device, and a missing audio device.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "env_var.h"
#include "platform/sdl/audio.h"

namespace {

// Checks mixing with hand-made samples: Clip wraps 16-bit values as a sound, Play hands it to the
// mixer, and Pull asks for the next frames as an audio device would. Each Pull carries on where
// the last one stopped, so the order of calls decides the numbers expected. The last two tests go
// through SdlAudio instead, with SDL's driver chosen by an environment variable.
engine::AudioClipPtr Clip(std::vector<std::int16_t> pcm) {
    return std::make_shared<engine::AudioClip>("test", [pcm] { return engine::Samples{pcm}; });
}

std::vector<std::int16_t> Pull(sdl::Mixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<size_t>(frames), 123);  // garbage that must be overwritten
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(Mixer, OverlappingOneShotsAddUpAndSaturate) {
    sdl::Mixer mixer;
    mixer.Play(Clip({1000, 20000, -20000, 5}));
    mixer.Play(Clip({1000, 20000, -20000}));
    // Second frame: 20000 + 20000 = 40000, held at 32767 instead of wrapping round to a negative
    // value.
    EXPECT_EQ(Pull(mixer, 2), (std::vector<std::int16_t>{2000, 32767}));
    EXPECT_EQ(Pull(mixer, 3), (std::vector<std::int16_t>{-32768, 5, 0}));  // each goes on where it was
    EXPECT_EQ(mixer.voiceCount(), 0);  // both finished
    EXPECT_EQ(Pull(mixer, 2), (std::vector<std::int16_t>{0, 0}));
}

TEST(Mixer, MuteSilencesWhatPlaysAndWhatComes) {
    sdl::Mixer mixer;
    mixer.Play(Clip(std::vector<std::int16_t>(1000, 700)));
    EXPECT_EQ(Pull(mixer, 4), (std::vector<std::int16_t>(4, 700)));
    mixer.SetMuted(true);
    EXPECT_TRUE(mixer.Muted());
    EXPECT_EQ(Pull(mixer, 4), (std::vector<std::int16_t>(4, 0)));  // the playing sound stops too
    mixer.Play(Clip({9, 9, 9}));
    EXPECT_EQ(mixer.voiceCount(), 0);
    mixer.SetMuted(false);
    // The 1000-sample clip had plenty left, so silence here shows that muting drops voices rather
    // than pausing them.
    EXPECT_EQ(Pull(mixer, 4), (std::vector<std::int16_t>(4, 0)));  // nothing comes back after unmuting
    mixer.Play(Clip({9, 9}));
    EXPECT_EQ(Pull(mixer, 3), (std::vector<std::int16_t>{9, 9, 0}));
}

TEST(Mixer, EmptyAndMissingClipsPlayNothing) {
    sdl::Mixer mixer;
    mixer.Play(nullptr);
    mixer.Play(Clip({}));
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(Mixer, TooManyVoicesDropTheOldest) {
    sdl::Mixer mixer;
    mixer.Play(Clip(std::vector<std::int16_t>(10, 1000)));  // the oldest: dropped below
    for (int i = 0; i < sdl::Mixer::kMaxVoices; ++i) mixer.Play(Clip(std::vector<std::int16_t>(10, 1)));
    EXPECT_EQ(mixer.voiceCount(), sdl::Mixer::kMaxVoices);
    // The new voices add 1 each, so the sum equals their number; with the loud one kept in place
    // of a new one it would be 999 higher.
    EXPECT_EQ(Pull(mixer, 1)[0], sdl::Mixer::kMaxVoices);
}

TEST(SdlAudio, NoAudioDeviceMeansSilenceNotFailure) {
    // Has to be set before SdlAudio is built, since SDL reads the variable when audio starts.
    sdltest::EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::Log log;
    sdl::SdlAudio audio(log);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_TRUE(log.Contains("silent"));
    audio.PlayOneShot(Clip({1, 2, 3}));
    audio.SetMuted(true);
    EXPECT_TRUE(audio.Muted());
}

TEST(SdlAudio, DummyDevicePlaysThroughTheMixer) {
    sdltest::EnvVar driver("SDL_AUDIODRIVER", "dummy");
    engine::Log log;
    sdl::SdlAudio audio(log);
    ASSERT_TRUE(audio.hasDevice()) << (log.lines().empty() ? "" : log.lines().back().text);
    audio.SetMuted(true);
    audio.PlayOneShot(Clip(std::vector<std::int16_t>(44100, 5)));
    EXPECT_EQ(audio.mixer().voiceCount(), 0);
    audio.SetMuted(false);
    // 441000 samples, so that a device pulling in the background cannot finish the voice before it
    // is counted.
    audio.PlayOneShot(Clip(std::vector<std::int16_t>(44100 * 10, 5)));
    EXPECT_GE(audio.mixer().voiceCount(), 1);
}

}  // namespace
