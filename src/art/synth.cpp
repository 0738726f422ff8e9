/*
 * Turns descriptions of tones and noise bursts into 16-bit PCM. A caller starts with a float
 * buffer, mixes sounds into it with the Add overloads, which lengthen it when needed and sum with
 * what is already there, may saturate it with SoftClip, and hands it to Finish. Levels may pass 1
 * while mixing, because Finish rescales the peak before converting. Nothing is kept between calls,
 * so equal inputs give equal samples.
 */
#include "art/synth.h"

#include <algorithm>
#include <cmath>

namespace art::synth {
namespace {

constexpr float kTwoPi = 6.28318530717959f;

// Negative times count as 0, since casting a negative float to an unsigned type is undefined.
size_t SampleAt(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * kRate); }

// Attack ramp, exponential fall and an end fade, all smooth.
float Envelope(float t, float length, float attack, float decay, float release) {
    float env = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    // The fall runs from t = 0, not from the end of the attack: with attack 0.004 and decay 0.02
    // the peak is only about exp(-0.2) = 0.82.
    if (decay > 0) env *= std::exp(-t / decay);
    float untilEnd = length - t;
    if (release > 0 && untilEnd < release) env *= std::max(0.0f, untilEnd / release);
    return env;
}

// One-pole filter: cheap and without ringing.
struct OnePoleLowPass {
    float a = 1, z = 0;
    explicit OnePoleLowPass(float cutoffHz) : a(1 - std::exp(-kTwoPi * cutoffHz / kRate)) {}
    float Process(float x) { return z += a * (x - z); }
};

}  // namespace

Buffer Silence(float seconds) { return Buffer(SampleAt(seconds), 0.0f); }

void Add(Buffer& out, const Tone& tone) {
    size_t first = SampleAt(tone.start);
    size_t count = SampleAt(tone.length);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    float phase = 0;
    // Log of the frequency ratio, so equal times give equal pitch steps: 440 to 880 passes 622 Hz
    // halfway. Both frequencies must be positive.
    float glide = tone.endFrequency > 0 ? std::log(tone.endFrequency / tone.frequency) : 0;
    for (size_t i = 0; i < count; ++i) {
        float t = i / kRate;
        float frequency = tone.frequency * std::exp(glide * t / tone.length);
        if (tone.vibratoHz > 0) frequency *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        // Phase is summed in cycles, so a changing frequency causes no jump. Wrapping to 0..1
        // keeps float precision and leaves whole-numbered partials unaffected.
        phase += frequency / kRate;
        phase -= std::floor(phase);
        float wave = 0;
        for (size_t h = 0; h < tone.harmonics.size(); ++h) {
            if (tone.harmonics[h] == 0 || frequency * (h + 1) > kRate * 0.45f) continue;  // no aliasing
            wave += tone.harmonics[h] * std::sin(kTwoPi * phase * (h + 1));
        }
        float env = Envelope(t, tone.length, tone.attack, tone.decay, tone.release);
        if (tone.tremoloHz > 0) env *= 1 - tone.tremoloDepth * 0.5f * (1 - std::cos(kTwoPi * tone.tremoloHz * t));
        out[first + i] += tone.amplitude * env * wave;
    }
}

void Add(Buffer& out, const NoiseBurst& noise) {
    size_t first = SampleAt(noise.start);
    size_t count = SampleAt(noise.length);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    std::uint32_t state = noise.seed * 2654435761u + 0x9e3779b9u;
    // Xorshift would stay at zero forever.
    if (state == 0) state = 1;
    // Each side filters twice for a steeper slope; a side left open gets a placeholder cutoff and
    // is skipped below.
    OnePoleLowPass high1(noise.highCutHz > 0 ? noise.highCutHz : kRate), high2 = high1;
    OnePoleLowPass low1(noise.lowCutHz > 0 ? noise.lowCutHz : 1), low2 = low1;
    for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        float x = static_cast<float>(state) / 2147483648.0f - 1.0f;
        if (noise.highCutHz > 0) x = high2.Process(high1.Process(x));
        if (noise.lowCutHz > 0) {
            // Removing the low-passed part leaves the highs.
            x -= low1.Process(x);
            x -= low2.Process(x);
        }
        float t = i / kRate;
        out[first + i] += noise.amplitude * Envelope(t, noise.length, noise.attack, noise.decay, noise.release) * x;
    }
}

void SoftClip(Buffer& buffer, float drive) {
    // Dividing by tanh(drive) keeps full scale at 1; drive must not be 0. With drive 2, 0.5
    // becomes about 0.79.
    float norm = std::tanh(drive);
    for (float& s : buffer) s = std::tanh(s * drive) / norm;
}

engine::Samples Finish(Buffer buffer, float peak, float fadeSeconds) {
    float loudest = 0;
    for (float s : buffer) loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0) {
        float gain = peak / loudest;
        for (float& s : buffer) s *= gain;
    }
    // At most half the buffer, so the two fades never overlap and an empty buffer is not indexed.
    size_t fade = std::min(SampleAt(fadeSeconds), buffer.size() / 2);
    for (size_t i = 0; i < fade; ++i) {
        float w = 0.5f - 0.5f * std::cos(3.14159265f * i / fade);
        buffer[i] *= w;
        buffer[buffer.size() - 1 - i] *= w;
    }
    engine::Samples samples;
    samples.pcm.reserve(buffer.size());
    for (float s : buffer) {
        samples.pcm.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)));
    }
    return samples;
}

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

}  // namespace art::synth
