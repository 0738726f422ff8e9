/*
 * Builds the sound and vibration switches, the settings panel that carries both, and the button
 * that opens this panel. A click never changes an icon directly: it goes to the sound manager, and
 * a StateIndicator on the switch reads the stored setting and shows the matching picture. The
 * icons are drawn in code and requested from the sprite cache by name. The panel has to be built
 * before its opening button, which takes it by reference. Opening passes through the stack manager
 * and then activates the panel, which starts the time holds given to it.
 */
#include "scene/sound_switches.h"

#include <cmath>

#include "art/canvas.h"
#include "art/pictures.h"
#include "art/sprite_cache.h"
#include "scene/ui_widgets.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace scene {

namespace {

using namespace widgets;

// The icon shapes are laid out around (0, 0) in these units, with their points at most 40 out on
// either axis, which leaves a margin inside the 100-unit square. The pixel size sets the sharpness
// alone.
constexpr float kIconUnits = 100;
constexpr int kIconPixels = 128;

// White speaker; with waves when on, with a cross when off.
engine::SpritePtr SpeakerIcon(bool on) {
    // The two states need separate cache names, because the drawing depends on `on`. With one
    // shared name, the state drawn first would also be returned for the other.
    return art::CachedSprite(on ? "menu_speaker_on" : "menu_speaker_off", {kIconUnits, kIconUnits}, [on] {
        art::Canvas canvas = art::SpriteCanvas(kIconPixels, kIconPixels, {kIconUnits, kIconUnits});
        const engine::Color white = art::Rgb(0xFFFFFF);
        // The outline is symmetric about the x axis: a box 26 units high at the back, widening to
        // 64 at the mouth.
        canvas.Fill(art::RoundCorners(art::Polygon{{{-36, -13}, {-18, -13}, {2, -32}, {2, 32}, {-18, 13}, {-36, 13}}}, 3),
                    white);
        if (on) {
            // Both waves share the centre (4, 0) and open to the right, 0.85 radians (about 49
            // degrees) to each side of the x axis.
            canvas.Fill(art::Arc{{4, 0}, 17, 4, -0.85f, 0.85f}, white);
            canvas.Fill(art::Arc{{4, 0}, 31, 4, -0.85f, 0.85f}, white);
        } else {
            // The two strokes cross at (28, 0), in the space the waves take up in the other state.
            canvas.Fill(art::Capsule{{16, -15}, {40, 15}, 4.5f}, white);
            canvas.Fill(art::Capsule{{16, 15}, {40, -15}, 4.5f}, white);
        }
        return canvas.ToImage();
    });
}

// White phone with shake marks when on, struck through when off.
engine::SpritePtr VibrationIcon(bool on) {
    return art::CachedSprite(on ? "menu_vibration_on" : "menu_vibration_off", {kIconUnits, kIconUnits}, [on] {
        art::Canvas canvas = art::SpriteCanvas(kIconPixels, kIconPixels, {kIconUnits, kIconUnits});
        const engine::Color white = art::Rgb(0xFFFFFF);
        canvas.Stroke(art::RoundedRect{{-15, -30}, {15, 30}, 7}, 6, white);
        canvas.Fill(art::Circle{{0, -21}, 3}, white);
        if (on) {
            // Mirrors the marks to both sides of the phone. The outer pair at 38 is shorter than
            // the inner pair at 27 (14 against 26 units), so the shaking seems to fade outwards.
            for (float side : {-1.0f, 1.0f}) {
                canvas.Fill(art::Capsule{{side * 27, -13}, {side * 27, 13}, 3}, white);
                canvas.Fill(art::Capsule{{side * 38, -7}, {side * 38, 7}, 3}, white);
            }
        } else {
            canvas.Fill(art::Capsule{{-34, -34}, {34, 34}, 4.5f}, white);
        }
        return canvas.ToImage();
    });
}

// The two defaults differ: with nothing stored, sound counts as on and vibration as off. The tests
// differ too: a stored 2 would read as sound on but vibration off.
bool SoundOn(const engine::Settings& settings) { return settings.GetInt(SoundManager::PREFS_SOUNDSTATUS, 1) != 0; }
bool VibrationOn(const engine::Settings& settings) { return settings.GetInt(SoundManager::PREFS_VIBRATIONSTATUS, 0) == 1; }

// Without a sound manager the click is silent and the caller's action still goes ahead.
void ClickSound() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
}

// A small gear: the settings button's face.
engine::SpritePtr GearIcon() {
    return art::CachedSprite("settings_gear", {kIconUnits, kIconUnits}, [] {
        art::Canvas canvas = art::SpriteCanvas(kIconPixels, kIconPixels, {kIconUnits, kIconUnits});
        const engine::Color white = art::Rgb(0xFFFFFF);
        for (int tooth = 0; tooth < 8; ++tooth) {
            // Eight teeth stand 45 degrees apart: tooth 0 points along x, tooth 2 gives pi / 2 and
            // points along y.
            const float a = static_cast<float>(tooth) * 3.14159265f / 4;
            // A tooth starts at radius 18, well inside the disc of radius 26 drawn next, so no gap
            // shows at its root.
            canvas.Fill(art::Capsule{{18 * std::cos(a), 18 * std::sin(a)}, {34 * std::cos(a), 34 * std::sin(a)}, 7}, white);
        }
        canvas.Fill(art::Circle{{0, 0}, 26}, white);
        // The hole is painted in the button's colour, not cut out. The gear therefore has to stand
        // on an IconFill face, as it does in BuildSettingsButton; on another fill the hole would
        // show as a spot.
        canvas.Fill(art::Circle{{0, 0}, 11}, IconFill());
        return canvas.ToImage();
    });
}

}  // namespace

engine::GameObject& BuildSoundButton(engine::GameObject& parent, engine::Vec2 position, bool showStoredState) {
    // The manager is looked up at the click, not here, so the button can be built before a manager
    // exists.
    auto& sound = ButtonBox(parent, "Sound", position, {130, 130}, IconFill(), [] {
        if (auto* soundManager = SoundManager::instance) soundManager->Sound_Button();
    });
    // ButtonBox adds no children, so the order of these two calls makes the on picture child 0 and
    // the off picture child 1. Swapping them would break what the header promises.
    auto& on = Picture(sound, "SoundOn", {0, 4}, {88, 88}, SpeakerIcon(true));
    auto& off = Picture(sound, "SoundOff", {0, 4}, {88, 88}, SpeakerIcon(false));
    off.SetActive(false);
    if (showStoredState) {
        // The indicator sits on the button and not on a picture, since it has to keep running
        // while it hides the pictures. Its conditions hold the scene's settings by reference, so
        // these must outlive the button.
        auto& indicator = sound.AddComponent<StateIndicator>();
        indicator.Show(on, [&settings = parent.scene().settings()] { return SoundOn(settings); });
        indicator.Show(off, [&settings = parent.scene().settings()] { return !SoundOn(settings); });
    }
    return sound;
}

engine::GameObject& BuildVibrationButton(engine::GameObject& parent, engine::Vec2 position) {
    auto& vibration = ButtonBox(parent, "Vibration", position, {130, 130}, IconFill(), [] {
        if (auto* soundManager = SoundManager::instance) {
            // The new state is the opposite of the stored one, not of the picture shown: with 0 or
            // nothing stored, this passes true.
            soundManager->VibrationOnOff(!VibrationOn(soundManager->settings()));
            soundManager->PlaySound(soundManager->buttonClickSound);
        }
    });
    // Both pictures start out active; the indicator's first refresh hides the one that does not
    // apply.
    auto& on = Picture(vibration, "VibrationOn", {0, 4}, {88, 88}, VibrationIcon(true));
    auto& off = Picture(vibration, "VibrationOff", {0, 4}, {88, 88}, VibrationIcon(false));
    auto& indicator = vibration.AddComponent<StateIndicator>();
    indicator.Show(on, [&settings = parent.scene().settings()] { return VibrationOn(settings); });
    indicator.Show(off, [&settings = parent.scene().settings()] { return !VibrationOn(settings); });
    return vibration;
}

engine::GameObject& BuildSettingsPanel(engine::GameObject& parent, engine::Vec2 screenSize,
                                       std::vector<engine::Ref<engine::TimeHold>> holds) {
    auto& panel = ModalLayer(parent, "SettingsPanel", screenSize);
    auto& card = Card(panel, "BG", {0, 0}, {820, 640});
    Label(card, "Title", {0, 230}, {700, 90}, "Settings", 70, Ink(), true);
    BuildSoundButton(card, {-150, 70}, true);
    Label(card, "Text_Sound", {-150, -30}, {260, 60}, "Sound", 44, Ink(), true);
    BuildVibrationButton(card, {150, 70});
    Label(card, "Text_Vibration", {150, -30}, {260, 60}, "Vibration", 44, Ink(), true);
    // The click handler outlives this function, so it keeps an object handle and not the local
    // reference.
    engine::ObjRef self = &panel;
    TextButton(card, "Button_Close", {0, -200}, {360, 130}, GoFill(), "Close", 60, [self] {
        ClickSound();
        if (auto* stack = StackManager::instance) stack->ClosePanel(self.get());
    });
    // The component copies this list whenever it is enabled, so the holds given here take effect
    // when the panel is shown.
    panel.AddComponent<HoldTimeWhileShown>().holds = std::move(holds);
    panel.SetActive(false);
    return panel;
}

engine::GameObject& BuildSettingsButton(engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size,
                                        engine::GameObject& panel) {
    engine::ObjRef target = &panel;
    auto& button = ButtonBox(parent, "Button_Settings", position, size, IconFill(), [target] {
        // If the panel is gone, the click does nothing, not even a sound.
        if (!target) return;
        ClickSound();
        if (auto* stack = StackManager::instance) stack->Push(target.get());
        target->SetActive(true);
    });
    // The gear takes 70% of the face: 91 units on a button of 130.
    Picture(button, "Gear", {0, 0}, size * 0.7f, GearIcon());
    return button;
}

}  // namespace scene
