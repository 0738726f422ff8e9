#pragma once
// Building blocks for the synthesized sound clips: enveloped tones and filtered noise bursts mixed
// into a float buffer, then normalised and converted to 16-bit PCM.
#include <cstdint>
#include <vector>

#include "engine/sprite.h"

namespace art::synth {

inline constexpr float kRate = static_cast<float>(engine::Samples::kRate);

using Buffer = std::vector<float>;
Buffer Silence(float seconds);

struct Tone {
    float start = 0, length = 0.1f;           // seconds
    float frequency = 440, endFrequency = 0;  // glides exponentially to endFrequency when set
    float amplitude = 0.5f;
    float attack = 0.004f;
    float decay = 0;                        // time constant of the exponential fall; 0 holds
    float release = 0.012f;                 // fade at the end so a tone never stops with a jump
    float vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the frequency
    float tremoloHz = 0, tremoloDepth = 0;  // depth 0..1 of the loudness
    std::vector<float> harmonics = {1};     // loudness of partials 1, 2, 3, ...
};
void Add(Buffer& out, const Tone& tone);

struct NoiseBurst {
    float start = 0, length = 0.05f;
    float amplitude = 0.5f;
    float attack = 0.001f, decay = 0.02f, release = 0.005f;
    float lowCutHz = 0, highCutHz = 0;  // 0 leaves that side open
    std::uint32_t seed = 1;
};
void Add(Buffer& out, const NoiseBurst& noise);

// Gentle saturation, for punch on loud clips.
void SoftClip(Buffer& buffer, float drive);

// Scales the peak to `peak` (0..1), fades both ends over `fadeSeconds` and converts to PCM.
engine::Samples Finish(Buffer buffer, float peak = 0.85f, float fadeSeconds = 0.003f);

// Pitch of a note given in semitones from A4 (440 Hz).
float Note(int semitonesFromA4);

}  // namespace art::synth
