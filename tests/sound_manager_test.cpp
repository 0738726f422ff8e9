// The sound and vibration switches: stored defaults, the sound button, restarts and the vibration.
#include <string>

#include "game_fixture.h"

namespace {

// Follows the sound, music and vibration switches from the stored integers to what is heard, felt
// and shown. The tests write the store or tap the menu, then read the result from the recording
// speaker, the device's vibration counter and the icons beside the switches. The start of the app
// turns stored numbers into clean switches, so cases that need other starting values build a new
// store and start again. A vibration request, in contrast, goes by the value stored at that
// moment.
class SoundManagerTest : public GameFixture {
protected:
    // The icons are found by position: child 0 of the Sound button is the on icon and child 1 the
    // off icon, so their order must be kept.
    bool SoundOnImage() const { return Obj("MainMenu_Panel/Sound").Child(0)->activeSelf(); }
    bool SoundOffImage() const { return Obj("MainMenu_Panel/Sound").Child(1)->activeSelf(); }
    // Call this only after a sound has been played, since the list must not be empty.
    const platform::RecordingAudio::Played& LastPlayed() const { return speaker.played.back(); }
};

TEST_F(SoundManagerTest, FirstRunStoresDefaultsAndPlaysWithSoundOn) {
    StartApp();
    // The fallback of -1 is neither of the defaults, so it tells a value that was really stored
    // from one that is absent.
    EXPECT_EQ(settings->GetInt("sound_status", -1), 1);
    EXPECT_EQ(settings->GetInt("music_status", -1), 1);
    EXPECT_EQ(settings->GetInt("vibration_status", -1), 0);
    EXPECT_FALSE(speaker.Muted());
    EXPECT_TRUE(SoundOnImage());
    EXPECT_FALSE(SoundOffImage());

    int clicks = HeardClicks();
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    EXPECT_EQ(HeardClicks(), clicks + 1);
    SoundManager::instance->DoVibration();
    // The request was made with the switch at its default of 0, so the device must not have been
    // reached.
    EXPECT_EQ(device.vibrations, 0);
}

TEST_F(SoundManagerTest, SoundSwitchedOffStaysOffAfterARestart) {
    UseSettingsFile();
    StartApp();
    ASSERT_TRUE(Tap("MainMenu_Panel/Sound"));
    ASSERT_EQ(settings->GetInt("sound_status", -1), 0);

    RestartApp();
    EXPECT_TRUE(speaker.Muted());
    EXPECT_FALSE(SoundOnImage());
    EXPECT_TRUE(SoundOffImage());
    EXPECT_EQ(settings->GetInt("sound_status", -1), 0);
    int clicks = HeardClicks();
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    // The button still works, but its click must not count as heard.
    EXPECT_EQ(HeardClicks(), clicks);
}

TEST_F(SoundManagerTest, SoundButtonClickIsHeardOnlyWhenSwitchingOn) {
    StartApp();
    ASSERT_TRUE(Tap("MainMenu_Panel/Sound"));  // off
    // The click reaches the speaker even when the sound is being switched off, but it is recorded
    // as muted. The mute has to be set before the click is played; the same order makes the click
    // audible when switching on.
    EXPECT_EQ(LastPlayed().clip, "buttonClickSound");
    EXPECT_TRUE(LastPlayed().muted);
    EXPECT_FALSE(SoundOnImage());
    EXPECT_TRUE(SoundOffImage());

    ASSERT_TRUE(Tap("MainMenu_Panel/Sound"));  // on again
    EXPECT_EQ(LastPlayed().clip, "buttonClickSound");
    EXPECT_FALSE(LastPlayed().muted);
    EXPECT_TRUE(SoundOnImage());
    EXPECT_FALSE(SoundOffImage());
    EXPECT_EQ(settings->GetInt("sound_status", -1), 1);
}

TEST_F(SoundManagerTest, StoredSwitchesAreReadAsOnOrOffAndRewrittenAsOneOrZero) {
    const struct {
        // At the start any non-zero number counts as on and is written back as 1: a sound of -2
        // and a vibration of 7 both become 1, while 0 stays 0.
        int sound, vibration;
        int soundAfter, vibrationAfter;
    } cases[] = {{5, 7, 1, 1}, {-2, 1, 1, 1}, {0, 0, 0, 0}, {1, -4, 1, 1}, {0, 3, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("sound " + std::to_string(c.sound) + ", vibration " + std::to_string(c.vibration));
        settings = std::make_unique<engine::Settings>();
        settings->SetInt("sound_status", c.sound);
        settings->SetInt("vibration_status", c.vibration);
        settings->SetInt("music_status", 0);  // present: never reset
        // Clears a mute left by the case before, such as {0, 0}, so that it cannot carry over into
        // this one.
        speaker.SetMuted(false);
        StartApp();
        EXPECT_EQ(settings->GetInt("sound_status", -1), c.soundAfter);
        EXPECT_EQ(settings->GetInt("vibration_status", -1), c.vibrationAfter);
        EXPECT_EQ(settings->GetInt("music_status", -1), 0);
        EXPECT_EQ(speaker.Muted(), c.soundAfter == 0);
        EXPECT_EQ(SoundOnImage(), c.soundAfter == 1);
        EXPECT_EQ(SoundOffImage(), c.soundAfter == 0);
    }
}

TEST_F(SoundManagerTest, VibratesOnlyWhenTheStoredSwitchIsExactlyOne) {
    StartApp();
    auto& sound = *SoundManager::instance;
    const struct {
        int stored;
        int vibrations;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        device.vibrations = 0;
        // The value changes while the app runs, so the start has no chance to rewrite it: 2 and -1
        // stay as they are and do not vibrate, although at a start they would have become 1.
        settings->SetInt("vibration_status", c.stored);
        sound.DoVibration();
        EXPECT_EQ(device.vibrations, c.vibrations);
    }
}

TEST_F(SoundManagerTest, TurnsOfPeopleVibrateWhenSwitchedOnAndComputerTurnsNever) {
    const struct {
        const char* openPanel;
        const char* start;
        int vibrationSwitch;
        // The counts add up over both changes. Two people give 1 and then 2; against the computer,
        // its turn adds nothing and the return to the person adds one, so 0 and then 1.
        int afterFirstChange, afterSecondChange;  // seat 2, then seat 0 again
    } cases[] = {{"Button_PlayWithFriends", "LocalPanel/Button_Start", 1, 1, 2},
                 {"Button_PlayWithComputer", "ComputerPanel/BG/Button_Start", 1, 0, 1},
                 {"Button_PlayWithFriends", "LocalPanel/Button_Start", 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ", vibration " + std::to_string(c.vibrationSwitch));
        settings = std::make_unique<engine::Settings>();
        settings->SetInt("vibration_status", c.vibrationSwitch);
        StartApp();
        ASSERT_TRUE(Tap(c.openPanel));
        ASSERT_TRUE(Tap(c.start));
        // Drops whatever was counted while the match was being set up, so only the two turn
        // changes below count.
        device.vibrations = 0;
        auto& match = *OfflineGamePlayManager::instance;
        match.ChangeTurn();
        EXPECT_EQ(device.vibrations, c.afterFirstChange);
        match.ChangeTurn();
        EXPECT_EQ(device.vibrations, c.afterSecondChange);
    }
}

TEST_F(SoundManagerTest, MenuVibrationSwitchTogglesTheStoredSwitchAndShowsIt) {
    StartApp();
    ASSERT_TRUE(Shown("Vibration/VibrationOff"));
    ASSERT_TRUE(Tap("MainMenu_Panel/Vibration"));
    EXPECT_EQ(settings->GetInt("vibration_status", -1), 1);
    EXPECT_TRUE(Shown("Vibration/VibrationOn"));
    EXPECT_FALSE(Shown("Vibration/VibrationOff"));
    ASSERT_TRUE(Tap("MainMenu_Panel/Vibration"));
    EXPECT_EQ(settings->GetInt("vibration_status", -1), 0);
    EXPECT_TRUE(Shown("Vibration/VibrationOff"));
}

TEST_F(SoundManagerTest, AbsentClipPlaysNothing) {
    StartApp();
    size_t played = speaker.played.size();
    SoundManager::instance->PlaySound(nullptr);
    // A null clip must not even leave a muted entry in the list of played sounds.
    EXPECT_EQ(speaker.played.size(), played);
}

}  // namespace
