/*
 * Makes the game's sound effects from tones and noise. Each maker function mixes its parts into
 * one buffer with Add, and Finish turns that buffer into samples. Makers ties a clip name to its
 * function, and both ClipNames and Clip read that one table, so a new sound needs a function and
 * an entry there. Clip hands out one shared clip per name, gives it the maker function and guards
 * its cache with a mutex. Times are in seconds and frequencies in Hz.
 */
#include "art/sounds.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "art/synth.h"

namespace art {
namespace {

using synth::Add;
using synth::Buffer;
using synth::NoiseBurst;
using synth::Note;
using synth::Tone;

// Semitones from A4.
constexpr int kC5 = 3, kE5 = 7, kG5 = 10, kA5 = 12, kB5 = 14, kC6 = 15, kD6 = 17, kE6 = 19, kG6 = 22, kC7 = 27,
              kD7 = 29, kG7 = 34;

// Strengths of the harmonics, starting with the fundamental. kSquarish leaves out the even ones,
// as a square wave does, and kSaw follows 1/n: 1, 1/2, 1/3 and so on. These vectors are filled at
// program start, so no static initialiser in another file may run a maker that uses them.
const std::vector<float> kBell = {1, 0.35f, 0.12f, 0.05f};
const std::vector<float> kSquarish = {1, 0, 0.3f, 0, 0.15f};
const std::vector<float> kBrass = {1, 0.6f, 0.42f, 0.28f, 0.16f, 0.08f};
const std::vector<float> kSaw = {1, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.14f};

// The falling tone gives the click its body, and 12 ms of noise above 3000 Hz its sharp start.
// Fields left out of a Tone or NoiseBurst keep their defaults; those given must follow the
// struct's order of declaration.
engine::Samples ButtonClick() {
    Buffer b;
    Add(b, Tone{.length = 0.055f,
                .frequency = 1800,
                .endFrequency = 1150,
                .amplitude = 0.6f,
                .attack = 0.001f,
                .decay = 0.012f,
                .release = 0.01f,
                .harmonics = {1, 0.2f}});
    Add(b, NoiseBurst{.length = 0.012f, .amplitude = 0.25f, .decay = 0.003f, .lowCutHz = 3000, .seed = 3});
    return synth::Finish(b, 0.7f);
}

// Plastic dice knocking on a board: short band-passed noise clicks with a faint ring.
engine::Samples RollDice() {
    Buffer b = synth::Silence(0.46f);
    // The gaps vary from 35 to 50 ms, which keeps the knocks from sounding like a steady beat.
    // Both tables must hold ten entries to match the loop.
    const float hits[] = {0.0f, 0.035f, 0.08f, 0.125f, 0.16f, 0.21f, 0.25f, 0.3f, 0.335f, 0.385f};
    const float loudness[] = {1.0f, 0.6f, 0.85f, 0.5f, 0.75f, 0.9f, 0.55f, 0.7f, 0.45f, 0.6f};
    for (int i = 0; i < 10; ++i) {
        // Seeds 11 to 20 give every hit its own noise; with a single seed the same click would
        // come back at different loudness.
        Add(b, NoiseBurst{.start = hits[i],
                          .length = 0.035f,
                          .amplitude = 0.9f * loudness[i],
                          .decay = 0.006f,
                          .lowCutHz = 1200,
                          .highCutHz = 7000,
                          .seed = static_cast<std::uint32_t>(11 + i)});
        Add(b, Tone{.start = hits[i],
                    .length = 0.04f,
                    .frequency = 2600.0f + 350.0f * (i % 4),
                    .amplitude = 0.18f * loudness[i],
                    .attack = 0.0005f,
                    .decay = 0.008f});
    }
    return synth::Finish(b);
}

engine::Samples TokenStep() {
    Buffer b;
    Add(b, Tone{.length = 0.075f,
                .frequency = 1250,
                .endFrequency = 650,
                .amplitude = 0.6f,
                .attack = 0.001f,
                .decay = 0.02f,
                .harmonics = {1, 0.3f}});
    Add(b, NoiseBurst{.length = 0.01f, .amplitude = 0.2f, .decay = 0.002f, .lowCutHz = 2500, .seed = 5});
    return synth::Finish(b, 0.75f);
}

// A falling swoop with a wobble: a token sent home.
engine::Samples TokenCaptured() {
    Buffer b;
    // The pitch falls by more than three octaves, and 11 Hz of vibrato over 0.55 s makes about six
    // wobbles.
    Add(b, Tone{.length = 0.55f,
                .frequency = 950,
                .endFrequency = 110,
                .amplitude = 0.5f,
                .attack = 0.01f,
                .decay = 0.35f,
                .release = 0.08f,
                .vibratoHz = 11,
                .vibratoDepth = 0.04f,
                .harmonics = kSaw});
    Add(b,
        NoiseBurst{.length = 0.3f, .amplitude = 0.25f, .attack = 0.01f, .decay = 0.12f, .highCutHz = 1800, .seed = 7});
    return synth::Finish(b);
}

// A bright rising arpeggio landing on a held top note.
engine::Samples TokenHome() {
    Buffer b;
    const int notes[] = {kC6, kE6, kG6, kC7};
    for (int i = 0; i < 4; ++i) {
        // Notes start 70 ms apart but last 350, so the first three still sound when the last
        // enters at 0.21 s. That one is longer and decays more slowly, which carries the sound to
        // 0.81 s.
        Add(b, Tone{.start = 0.07f * i,
                    .length = i == 3 ? 0.6f : 0.35f,
                    .frequency = Note(notes[i]),
                    .amplitude = 0.35f,
                    .attack = 0.003f,
                    .decay = i == 3 ? 0.25f : 0.12f,
                    .release = 0.05f,
                    .harmonics = kBell});
    }
    return synth::Finish(b);
}

engine::Samples ChatPopUp() {
    Buffer b;
    Add(b, Tone{.length = 0.13f,
                .frequency = 380,
                .endFrequency = 1500,
                .amplitude = 0.6f,
                .attack = 0.003f,
                .decay = 0.05f,
                .release = 0.03f});
    return synth::Finish(b, 0.7f);
}

engine::Samples DailyBonus() {
    Buffer b;
    Add(b, Tone{.length = 0.12f, .frequency = Note(kB5), .amplitude = 0.35f, .decay = 0.06f, .harmonics = kSquarish});
    Add(b, Tone{.start = 0.08f,
                .length = 0.5f,
                .frequency = Note(kE6),
                .amplitude = 0.35f,
                .decay = 0.18f,
                .release = 0.06f,
                .harmonics = kSquarish});
    // Plain frequencies in Hz, not note numbers. The sixth sparkle starts at 0.58 s, just as the
    // long note ends, and leaves a tail up to 0.70 s.
    const float sparkles[] = {2900, 3600, 3200, 4200, 3800, 4600};
    for (int i = 0; i < 6; ++i) {
        Add(b, Tone{.start = 0.18f + 0.08f * i,
                    .length = 0.12f,
                    .frequency = sparkles[i],
                    .amplitude = 0.12f,
                    .attack = 0.002f,
                    .decay = 0.035f});
    }
    return synth::Finish(b);
}

// A short brass fanfare ending on a full chord.
engine::Samples GameFinish() {
    Buffer b;
    const int lead[] = {kC5, kE5, kG5};
    // Each lead note lasts 30 ms longer than the step to the next, so there is no gap between
    // them, and the third ends at 0.42 s, just after the chord enters.
    for (int i = 0; i < 3; ++i) {
        Add(b, Tone{.start = 0.13f * i,
                    .length = 0.16f,
                    .frequency = Note(lead[i]),
                    .amplitude = 0.3f,
                    .attack = 0.01f,
                    .release = 0.04f,
                    .vibratoHz = 5,
                    .vibratoDepth = 0.004f,
                    .harmonics = kBrass});
    }
    for (int note : {kC5, kE5, kG5, kC6}) {
        Add(b, Tone{.start = 0.4f,
                    .length = 0.85f,
                    .frequency = Note(note),
                    .amplitude = 0.2f,
                    .attack = 0.02f,
                    .decay = 0.6f,
                    .release = 0.25f,
                    .vibratoHz = 5.5f,
                    .vibratoDepth = 0.005f,
                    .harmonics = kBrass});
    }
    return synth::Finish(b);
}

engine::Samples Gift() {
    Buffer b;
    const int notes[] = {kG6, kD7, kG7};
    for (int i = 0; i < 3; ++i) {
        Add(b, Tone{.start = 0.1f * i,
                    .length = 0.45f,
                    .frequency = Note(notes[i]),
                    .amplitude = 0.3f,
                    .attack = 0.002f,
                    .decay = 0.15f,
                    .release = 0.06f,
                    .harmonics = {1, 0, 0.2f}});
    }
    return synth::Finish(b);
}

// A soft pulsing pad, made to loop: it starts and ends silent.
engine::Samples MatchingLoop() {
    Buffer b;
    for (int note : {kA5 - 12, kE5}) {
        // At 4 Hz the tremolo makes exactly four pulses in 1 s, so the beat runs on evenly across
        // the loop; a new length or rate must keep whole pulses. The fades matter because E5,
        // about 659.3 Hz, does not end on a whole cycle and would click.
        Add(b, Tone{.length = 1.0f,
                    .frequency = Note(note),
                    .amplitude = 0.3f,
                    .attack = 0.08f,
                    .release = 0.08f,
                    .tremoloHz = 4,
                    .tremoloDepth = 0.6f,
                    .harmonics = {1, 0.25f}});
    }
    return synth::Finish(b, 0.6f);
}

engine::Samples MatchDone() {
    Buffer b;
    Add(b, Tone{.length = 0.3f,
                .frequency = Note(kG5),
                .amplitude = 0.4f,
                .decay = 0.15f,
                .release = 0.05f,
                .harmonics = kBell});
    Add(b, Tone{.start = 0.14f,
                .length = 0.5f,
                .frequency = Note(kC6),
                .amplitude = 0.4f,
                .decay = 0.25f,
                .release = 0.08f,
                .harmonics = kBell});
    return synth::Finish(b);
}

// Two notes a fifth apart, A5 then E6. The second enters at 0.1 s while the first still sounds,
// and all is over after 0.42 s.
engine::Samples Notification() {
    Buffer b;
    Add(b, Tone{.length = 0.2f,
                .frequency = Note(kA5),
                .amplitude = 0.4f,
                .decay = 0.08f,
                .release = 0.04f,
                .harmonics = {1, 0.15f}});
    Add(b, Tone{.start = 0.1f,
                .length = 0.32f,
                .frequency = Note(kE6),
                .amplitude = 0.4f,
                .decay = 0.12f,
                .release = 0.06f,
                .harmonics = {1, 0.15f}});
    return synth::Finish(b, 0.75f);
}

// Tick at the start, tock half way: a clock that loops.
engine::Samples TimeOutLoop() {
    // The last part ends at 0.55 s, so this silence is what makes the loop a full second. Without
    // it the next tick would follow almost on the tock.
    Buffer b = synth::Silence(1.0f);
    Add(b,
        Tone{
            .start = 0.005f, .length = 0.05f, .frequency = 2100, .amplitude = 0.5f, .attack = 0.0008f, .decay = 0.01f});
    Add(b,
        NoiseBurst{.start = 0.005f, .length = 0.02f, .amplitude = 0.3f, .decay = 0.004f, .lowCutHz = 3000, .seed = 9});
    Add(b,
        Tone{.start = 0.5f, .length = 0.05f, .frequency = 1500, .amplitude = 0.5f, .attack = 0.0008f, .decay = 0.012f});
    Add(b,
        NoiseBurst{.start = 0.5f, .length = 0.02f, .amplitude = 0.3f, .decay = 0.004f, .lowCutHz = 2000, .seed = 10});
    return synth::Finish(b, 0.7f);
}

// Breaking glass: a bright crash, falling shards and a dull knock.
engine::Samples PathBlockDestroyed() {
    Buffer b;
    Add(b,
        NoiseBurst{.length = 0.45f, .amplitude = 0.6f, .decay = 0.09f, .release = 0.05f, .lowCutHz = 2500, .seed = 21});
    Add(b, Tone{.length = 0.12f,
                .frequency = 160,
                .endFrequency = 90,
                .amplitude = 0.5f,
                .attack = 0.002f,
                .decay = 0.04f});
    // Each shard slides down by 15%, the first from 3400 to 2890 Hz. The last one is over at 0.405
    // s, before the crash ends at 0.45.
    const float shards[] = {3400, 2800, 4100, 3000, 3700, 2500};
    for (int i = 0; i < 6; ++i) {
        Add(b, Tone{.start = 0.03f + 0.055f * i,
                    .length = 0.1f,
                    .frequency = shards[i],
                    .endFrequency = shards[i] * 0.85f,
                    .amplitude = 0.15f,
                    .attack = 0.001f,
                    .decay = 0.03f});
    }
    return synth::Finish(b);
}

engine::Samples Plus() {
    Buffer b;
    Add(b, Tone{.length = 0.11f,
                .frequency = 520,
                .endFrequency = 900,
                .amplitude = 0.4f,
                .attack = 0.003f,
                .decay = 0.08f,
                .release = 0.02f,
                .harmonics = kSquarish});
    // Both frequencies are 1.5 times those of the first tone, so the same slide is repeated a
    // fifth higher.
    Add(b, Tone{.start = 0.09f,
                .length = 0.16f,
                .frequency = 780,
                .endFrequency = 1350,
                .amplitude = 0.4f,
                .attack = 0.003f,
                .decay = 0.1f,
                .release = 0.04f,
                .harmonics = kSquarish});
    return synth::Finish(b, 0.75f);
}

// The counterpart of Plus, with the same harmonics and start times but falling. The second tone
// sets in at 640 Hz, near the 620 where the first one ends.
engine::Samples Minus() {
    Buffer b;
    Add(b, Tone{.length = 0.11f,
                .frequency = 950,
                .endFrequency = 620,
                .amplitude = 0.4f,
                .attack = 0.003f,
                .decay = 0.08f,
                .release = 0.02f,
                .harmonics = kSquarish});
    Add(b, Tone{.start = 0.09f,
                .length = 0.2f,
                .frequency = 640,
                .endFrequency = 300,
                .amplitude = 0.4f,
                .attack = 0.003f,
                .decay = 0.12f,
                .release = 0.05f,
                .harmonics = kSquarish});
    return synth::Finish(b, 0.75f);
}

// A low thump under a rolling noise blast.
engine::Samples Bomb() {
    Buffer b;
    Add(b, Tone{.length = 0.6f,
                .frequency = 85,
                .endFrequency = 32,
                .amplitude = 0.9f,
                .attack = 0.002f,
                .decay = 0.2f,
                .release = 0.1f,
                .harmonics = {1, 0.3f}});
    Add(b, NoiseBurst{.length = 1.2f,
                      .amplitude = 2.2f,
                      .attack = 0.002f,
                      .decay = 0.3f,
                      .release = 0.2f,
                      .highCutHz = 900,
                      .seed = 31});
    Add(b, NoiseBurst{.length = 0.25f, .amplitude = 0.6f, .decay = 0.05f, .lowCutHz = 1500, .seed = 32});
    // The three amplitudes add up to 3.7, so the loudest peaks are rounded off here. This works on
    // the buffer and has to come before Finish turns it into samples.
    synth::SoftClip(b, 1.8f);
    return synth::Finish(b);
}

// Detuned voices sweeping up with a fast shimmer.
engine::Samples Power() {
    Buffer b;
    // Each factor scales both ends of the sweep. The first three lie close together and beat
    // against one another: the first two are about 2 Hz apart at the start and 12 at the end. The
    // factor 1.5 adds a fifth.
    const float detune[] = {1.0f, 1.007f, 0.994f, 1.5f};
    for (float d : detune) {
        Add(b, Tone{.length = 0.85f,
                    .frequency = 280 * d,
                    .endFrequency = 1700 * d,
                    .amplitude = 0.22f,
                    .attack = 0.05f,
                    .release = 0.25f,
                    .tremoloHz = 15,
                    .tremoloDepth = 0.5f,
                    .harmonics = {1, 0.3f, 0.1f}});
    }
    Add(b, Tone{.start = 0.55f,
                .length = 0.35f,
                .frequency = Note(kD7),
                .amplitude = 0.12f,
                .attack = 0.005f,
                .decay = 0.12f,
                .release = 0.08f});
    return synth::Finish(b);
}

// Built on the first call and constant afterwards, so Clip can search it without holding its lock.
// The map sorts by character code, capitals first, so Sound_Bomb leads the list from ClipNames.
const std::map<std::string, engine::Samples (*)()>& Makers() {
    static const std::map<std::string, engine::Samples (*)()> makers = {
        {"buttonClickSound", ButtonClick},
        {"rollDice", RollDice},
        {"tokenMove", TokenStep},
        {"tokenKill", TokenCaptured},
        {"tokenReachFinalPosition", TokenHome},
        {"chatPopUp", ChatPopUp},
        {"dailyBonus", DailyBonus},
        {"gameFinish", GameFinish},
        {"gift", Gift},
        {"matchingLoop", MatchingLoop},
        {"matchDone", MatchDone},
        {"notification", Notification},
        {"timeOutLoop", TimeOutLoop},
        {"pathBlockImageDestroy", PathBlockDestroyed},
        {"Sound_Plus", Plus},
        {"Sound_Minus", Minus},
        {"Sound_Bomb", Bomb},
        {"Sound_Power", Power},
    };
    return makers;
}

}  // namespace

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& [name, make] : Makers()) list.push_back(name);
        return list;
    }();
    return names;
}

engine::AudioClipPtr Clip(const std::string& name) {
    auto maker = Makers().find(name);
    // Returning before clips[name] is reached keeps unknown names from adding empty entries to the
    // cache.
    if (maker == Makers().end()) return nullptr;
    static std::mutex mutex;
    static std::map<std::string, engine::AudioClipPtr> clips;
    // Held while the clip is made, so two threads asking for the same new name get the same clip.
    std::lock_guard lock(mutex);
    auto& slot = clips[name];
    // The clip receives the function itself, not its samples. The static map shares ownership, so
    // a clip lives on when its callers let go. If making it throws, the slot stays empty and the
    // next call tries again.
    if (!slot) slot = std::make_shared<const engine::AudioClip>(name, maker->second);
    return slot;
}

}  // namespace art
