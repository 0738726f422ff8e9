/*
 * Plays clips through one audio source and keeps the sound and vibration switches in the settings.
 * Start fills in missing switches and then applies the stored ones, and Sound_Button later flips
 * the images, the setting and the mute together.
 */
#include "shell/sound_manager.h"

void SoundManager::Awake() {
    instance = this;
    startOrder = kStartOrder;
}

void SoundManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

engine::GameObject* SoundManager::SoundButton() const {
    engine::GameObject* button = soundButton.get();
    // A button with fewer than two children counts as none, so callers can use children 0 and 1
    // without checking.
    return button && button->childCount() >= 2 ? button : nullptr;
}

void SoundManager::Start() {
    auto& store = settings();
    // Only missing switches are written, so the player's choices survive a restart. Sound and
    // music begin on, vibration off.
    if (!store.HasKey(PREFS_SOUNDSTATUS)) store.SetInt(PREFS_SOUNDSTATUS, 1);
    if (!store.HasKey(PREFS_MUSICSTATUS)) store.SetInt(PREFS_MUSICSTATUS, 1);
    if (!store.HasKey(PREFS_VIBRATIONSTATUS)) store.SetInt(PREFS_VIBRATIONSTATUS, 0);

    bool soundOn = store.GetInt(PREFS_SOUNDSTATUS, 1) != 0;
    SoundOnOff(soundOn);
    if (auto* button = SoundButton()) {
        button->Child(0)->SetActive(soundOn);
        button->Child(1)->SetActive(!soundOn);
    }
    // This writes the value back as 0 or 1: a stored 2 becomes 1, the only value DoVibration
    // accepts.
    VibrationOnOff(store.GetInt(PREFS_VIBRATIONSTATUS, 0) != 0);
}

void SoundManager::PlaySound(const engine::AudioClipPtr& clipToPlay) {
    if (!clipToPlay || !audioSource) return;
    audioSource->PlayOneShot(clipToPlay);
}

void SoundManager::PlayButtonClickSound() {
    if (audioSource) audioSource->PlayOneShot(buttonClickSound);
}

void SoundManager::SoundOnOff(bool soundOnOffButton) {
    // The choice is stored even when there is no audio source to mute.
    settings().SetInt(PREFS_SOUNDSTATUS, soundOnOffButton ? 1 : 0);
    if (audioSource) audioSource->SetMute(!soundOnOffButton);
}

void SoundManager::VibrationOnOff(bool vibrationOnOffButton) {
    settings().SetInt(PREFS_VIBRATIONSTATUS, vibrationOnOffButton ? 1 : 0);
}

void SoundManager::Sound_Button() {
    engine::GameObject* button = SoundButton();
    if (!button) return;
    // The image, not the stored value, is the current state.
    bool wasOn = button->Child(0)->activeSelf();
    button->Child(0)->SetActive(!wasOn);
    // Exactly one image is left showing: if child 0 was on, it is now hidden and child 1 shown.
    button->Child(1)->SetActive(wasOn);
    SoundOnOff(!wasOn);
    // After the mute change: heard when switching on, silent when switching off.
    PlaySound(buttonClickSound);
}

void SoundManager::DoVibration() {
    if (settings().GetInt(PREFS_VIBRATIONSTATUS, 0) == 1) platform().Vibrate();
}
