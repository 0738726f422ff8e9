// The sound and vibration switches reached from a match and from a level: a settings panel that
// the match or level waits behind, in step with the main menu's switches.
#include <gtest/gtest.h>

#include "challenge_fixture.h"
#include "scene/challenge_play_area.h"

namespace {

// Opens the settings panel from a level and from a match, flips its switches and compares several
// views of the same state: the stored values, the icons in the panel and the sound icons of the
// main menu. The helpers read the store and the panel's objects directly, so a check covers what
// was saved as well as what is drawn. Both tests also check that play is held while the panel is
// up and released once it closes, by its close button in one and by the back key in the other.
class SettingsPanel : public ChallengeFixture {
protected:
    static constexpr const char* kPanel = "Canvas/ChallengeUIHandler/SettingsPanel";
    // The two switches read the store differently: an absent or non-zero sound value counts as on,
    // while vibration counts as on only at exactly 1.
    bool SoundOn() const { return settings->GetInt(SoundManager::PREFS_SOUNDSTATUS, 1) != 0; }
    bool VibrationOn() const { return settings->GetInt(SoundManager::PREFS_VIBRATIONSTATUS, 0) == 1; }
    bool PanelIconShows(const std::string& child) const { return Shown(std::string(kPanel) + "/BG/" + child); }
};

TEST_F(SettingsPanel, FromALevelTheSwitchesWorkAndTheLevelWaits) {
    StartWithLevels(File({Level(1, 20, 1, "{\"token_pos\":10}")}));
    ASSERT_TRUE(PlayLevel(0));
    ASSERT_TRUE(Tap(std::string(kGameUi) + "/Button_Settings"));
    ASSERT_TRUE(Shown(kPanel));
    EXPECT_EQ(StackTop(), Find(kPanel));
    EXPECT_TRUE(PanelIconShows("Sound/SoundOn"));
    EXPECT_TRUE(PanelIconShows("Vibration/VibrationOff"));

    // The level stands still behind it.
    Level().ChallenegDiceHandlerRef->FixedDiceTapped(3);
    // The tapped 3 must stay pending while the panel is open. No second tap follows, so this same
    // one has to take the budget from 20 to 19 after the close.
    Advance(1);
    EXPECT_EQ(Budget(), "20") << "the roll waits";

    ASSERT_TRUE(Tap(std::string(kPanel) + "/BG/Sound"));
    EXPECT_FALSE(SoundOn());
    EXPECT_TRUE(PanelIconShows("Sound/SoundOff"));
    EXPECT_TRUE(speaker.Muted()) << "sound off at once";
    ASSERT_TRUE(Tap(std::string(kPanel) + "/BG/Vibration"));
    EXPECT_TRUE(VibrationOn());
    EXPECT_TRUE(PanelIconShows("Vibration/VibrationOn"));

    ASSERT_TRUE(Tap(std::string(kPanel) + "/BG/Button_Close"));
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_EQ(StackSize(), 0u);
    Advance(1);
    EXPECT_EQ(Budget(), "19") << "the roll goes on";

    // The main menu's switch shows the same.
    Ui().Home_Button();
    EXPECT_FALSE(Shown("MainMenu_Panel/Sound/SoundOn"));
    EXPECT_TRUE(Shown("MainMenu_Panel/Sound/SoundOff"));
    ASSERT_TRUE(Tap("MainMenu_Panel/Sound"));
    EXPECT_TRUE(SoundOn());
}

TEST_F(SettingsPanel, FromAMatchTheBackKeyClosesIt) {
    StartApp();
    ASSERT_TRUE(Tap("MainMenu_Panel/Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    ASSERT_TRUE(Tap("Canvas/OfflineGamePlayUI/TopBar/Button_Settings"));
    ASSERT_TRUE(Shown(kPanel));
    EXPECT_TRUE(Obj("World/OfflineGamePlayParent").GetComponent<engine::TimeHold>()->held()) << "the match waits";
    ASSERT_TRUE(Tap(std::string(kPanel) + "/BG/Vibration"));
    EXPECT_TRUE(VibrationOn());
    BackKey();
    EXPECT_FALSE(Shown(kPanel)) << "the back key closes the panel, not the match";
    EXPECT_FALSE(Obj("World/OfflineGamePlayParent").GetComponent<engine::TimeHold>()->held());
    EXPECT_TRUE(Shown("Canvas/OfflineGamePlayUI/TopBar"));
    EXPECT_FALSE(Shown("Quit_Panel"));
}

}  // namespace
