// The setup panels open with the choices of the last match started from them, kept in the
// settings store across runs; values that are not usable fall back to the panel's defaults.
#include "classic/setup_memory.h"
#include "game_fixture.h"

namespace {

// Checks that choices made in the setup panels survive a restart through the settings store, and
// that stored values outside the usable range give way to defaults. Each test begins on a settings
// file, which is what carries the values from one run to the next across RestartApp. The tests
// choose by tapping, start a match, leave it and restart; then they open the panels again and
// compare highlights, name fields and the static match settings with what was chosen.
class SetupMemoryTest : public GameFixture {
protected:
    void SetUp() override {
        UseSettingsFile();
        StartApp();
    }
    bool HighlightShown(const std::string& button) const { return Obj(button + "/Image").activeSelf(); }
    // Rows count from 0 here, while the panel's objects are named from 1: Name(2) reads
    // LocalPanel/3.
    std::string Name(int row) const {
        return Obj("LocalPanel/" + std::to_string(row + 1) + "/Field/InputField").GetComponent<engine::TextEntry>()->text;
    }
    bool RowShown(int row) const { return Obj("LocalPanel/" + std::to_string(row + 1)).activeSelf(); }
    void LeaveMatch() {
        OfflineMainMenuCanvas::instance->HomeButton();
        Frame();
    }
};

TEST_F(SetupMemoryTest, TheLastMatchesChoicesArePrefilledInTheNextRun) {
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/3p"));
    // Row 2 gets no name, so the next run must show it empty and keep Cai in row 3 instead of
    // moving the name up.
    TypeInto("LocalPanel/1/Field/InputField", "Ann");
    TypeInto("LocalPanel/3/Field/InputField", "Cai");
    OfflineMainMenuCanvas::instance->ChooseColor(2);  // Ann plays yellow
    // Mode 1 is the one that must come back as QUICK_MODE after the restart.
    OfflineMainMenuCanvas::instance->ChooseOfflineGamePlayMode(1);  // the menu's rule set, under the panel
    ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
    LeaveMatch();
    // The second match uses another player count and colour, so values shared between the two
    // panels would show: the friends panel must come back with 3 players and colour 2, the
    // computer panel with 4 players and colour 3.
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/4player"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/B"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    LeaveMatch();

    RestartApp();
    // The rule set is already in force here, before a panel has been opened.
    EXPECT_EQ(OfflineGamePlayManager::offlineGamePlayMode, OfflineGamePlayMode::QUICK_MODE);
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    EXPECT_TRUE(RowShown(2));
    EXPECT_FALSE(RowShown(3));
    EXPECT_TRUE(HighlightShown("LocalPanel/3p"));
    EXPECT_FALSE(HighlightShown("LocalPanel/2p"));
    EXPECT_EQ(Name(0), "Ann");
    EXPECT_EQ(Name(1), "");
    EXPECT_EQ(Name(2), "Cai");
    EXPECT_EQ(OfflineBoardManager::playerSize, 3);
    EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 2) << "each name on the colour it had";
    ASSERT_TRUE(Tap("LocalPanel/Button_Close"));
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    EXPECT_TRUE(HighlightShown("ComputerPanel/BG/4player"));
    EXPECT_TRUE(HighlightShown("ComputerPanel/BG/B"));
    EXPECT_FALSE(HighlightShown("ComputerPanel/BG/R"));
    EXPECT_EQ(OfflineBoardManager::playerSize, 4);
    EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 3) << "the computer panel keeps its own colour";
    // Started as it opened: the match is the remembered one.
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    EXPECT_EQ(OfflineGamePlayManager::instance->playerOnBoard.size(), 4u);
}

TEST_F(SetupMemoryTest, UnusableValuesGiveTheDefaults) {
    struct Case {
        const char* key;
        int number;
        const char* text;
    };
    // The numbers miss the offered choices on both sides: 9 and 1 as player counts, -3 and 4 as
    // colour indexes. One name holds an escape character and the other is too long for a field.
    const Case cases[] = {{setup_memory::kFriendsPlayers, 9, nullptr},
                          {setup_memory::kComputerPlayers, 1, nullptr},
                          {setup_memory::kColour, -3, nullptr},
                          {setup_memory::kFriendsColour, 4, nullptr},
                          {setup_memory::kRules, 2, nullptr},
                          {setup_memory::kComputerLevel, 3, nullptr},
                          {"LastPlayerName1", 0, "A\x1b[31mnn"},
                          {"LastPlayerName2", 0, "a name far longer than any field would ever give, by a lot"}};
    for (const Case& c : cases) {
        // A case with a text is stored as a string and its number is ignored; a null text marks an
        // integer case.
        if (c.text) settings->SetString(c.key, c.text);
        else settings->SetInt(c.key, c.number);
    }
    // All the values are stored together and read in one new run, so each setting has to fall back
    // on its own.
    RestartApp();
    EXPECT_EQ(OfflineGamePlayManager::offlineGamePlayMode, OfflineGamePlayMode::CLASSIC_MODE);
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    EXPECT_TRUE(HighlightShown("LocalPanel/2p"));
    EXPECT_FALSE(RowShown(2));
    EXPECT_EQ(Name(0), "");
    EXPECT_EQ(Name(1), "");
    EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 0);
    ASSERT_TRUE(Tap("LocalPanel/Button_Close"));
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    EXPECT_TRUE(HighlightShown("ComputerPanel/BG/2player"));
    EXPECT_TRUE(HighlightShown("ComputerPanel/BG/R"));
    EXPECT_TRUE(HighlightShown("ComputerPanel/BG/Easy"));
    EXPECT_EQ(OfflineGamePlayManager::computerLevel, classic_rules::ComputerLevel::Easy);
}

// The computer's level: Easy until chosen, one highlight at a time, played by the match started
// from the panel, and offered again in the next run.
TEST_F(SetupMemoryTest, TheComputerLevelIsChosenPlayedAndRemembered) {
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    EXPECT_TRUE(HighlightShown("ComputerPanel/BG/Easy"));
    EXPECT_FALSE(HighlightShown("ComputerPanel/BG/Hard"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Hard"));
    EXPECT_TRUE(HighlightShown("ComputerPanel/BG/Hard"));
    EXPECT_FALSE(HighlightShown("ComputerPanel/BG/Easy"));
    EXPECT_FALSE(HighlightShown("ComputerPanel/BG/Medium"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    EXPECT_EQ(OfflineGamePlayManager::computerLevel, classic_rules::ComputerLevel::Hard);
    LeaveMatch();

    RestartApp();
    // Hard is in the store by now, yet the static level is Easy until the computer panel opens.
    // Opening it is what applies the stored level, as the check after the next tap shows.
    EXPECT_EQ(OfflineGamePlayManager::computerLevel, classic_rules::ComputerLevel::Easy) << "nothing chosen yet this run";
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    EXPECT_TRUE(HighlightShown("ComputerPanel/BG/Hard"));
    EXPECT_FALSE(HighlightShown("ComputerPanel/BG/Easy"));
    EXPECT_EQ(OfflineGamePlayManager::computerLevel, classic_rules::ComputerLevel::Hard);
    ASSERT_TRUE(Tap("ComputerPanel/BG/Medium"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    // The stored number itself is checked: Medium is 1. Renumbering the levels would give another
    // meaning to settings that players have already saved.
    EXPECT_EQ(settings->GetInt(setup_memory::kComputerLevel), 1);
}

}  // namespace
