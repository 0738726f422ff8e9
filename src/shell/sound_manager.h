#pragma once
// Owns the single audio source and the clips, plays short sounds for every other controller, and
// keeps the persistent sound and vibration switches.
#include <string>

#include "engine/engine.h"

class SoundManager : public engine::Component {
public:
    static inline SoundManager* instance = nullptr;
    static constexpr const char* PREFS_SOUNDSTATUS = "sound_status";
    static constexpr const char* PREFS_MUSICSTATUS = "music_status";
    static constexpr const char* PREFS_VIBRATIONSTATUS = "vibration_status";
    // After the screen controllers (which start at 10), as it always has.
    static constexpr int kStartOrder = 11;

    engine::AudioSource* audioSource = nullptr;
    // The main menu's two-image sound button, set by the scene: child 0 shows while sound is on,
    // child 1 while it is off.
    engine::ObjRef soundButton;
    engine::AudioClipPtr buttonClickSound, rollDice, tokenMove, tokenKill, tokenReachFinalPosition, chatPopUp,
        dailyBonus, gameFinish, gift, matchingLoop, matchDone, notification, timeOutLoop, pathBlockImageDestroy,
        Sound_Plus, Sound_Minus, Sound_Bomb, Sound_Power;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlaySound(const engine::AudioClipPtr& clipToPlay);
    void PlayButtonClickSound();
    void SoundOnOff(bool soundOnOffButton);
    void VibrationOnOff(bool vibrationOnOffButton);
    void Sound_Button();
    void DoVibration();
    void PlaySoundInLoop() {}
    void StopSound() {}

private:
    engine::GameObject* SoundButton() const;
};
