// The back key on each screen: menus, a classic match, and a challenge level (with stand-in
// screens until the challenge play area exists).
#include <string>

#include "game_fixture.h"

namespace {

class BackKeyTest : public GameFixture {
protected:
    void SetUp() override { StartApp(); }

    void StartLocalMatch() {
        // A failed ASSERT in this helper only leaves the helper; the calling test carries on and
        // fails at its own checks.
        ASSERT_TRUE(Tap("Button_PlayWithFriends"));
        ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
        ASSERT_TRUE(Shown("OfflineGamePlayParent"));
        // The stack has to be empty here, or the first back press would meet an open panel instead
        // of asking to quit.
        ASSERT_EQ(StackSize(), 0u);
    }
    // What the end of a match does: the winners panel goes onto the stack and shows.
    void ShowWinnersPanel() {
        engine::GameObject* panel = OfflineGamePlayManager::instance->WinnerPanel.get();
        ASSERT_NE(panel, nullptr);
        StackManager::instance->stack.push_back(panel);
        panel->SetActive(true);
    }
};

TEST_F(BackKeyTest, InTheMenusAsksToQuitAndASecondPressClosesTheQuestionWithAClick) {
    // Clicks are compared with a count taken beforehand, so earlier sounds do not matter.
    int clicks = HeardClicks();
    BackKey();
    EXPECT_TRUE(Shown("Quit_Panel"));
    EXPECT_EQ(QuitText(), "Are you sure you want to Quit ?");
    EXPECT_EQ(StackTop(), Find("Quit_Panel"));
    EXPECT_EQ(HeardClicks(), clicks + 1);

    BackKey();
    EXPECT_FALSE(Shown("Quit_Panel"));
    EXPECT_EQ(StackSize(), 0u);
    EXPECT_EQ(HeardClicks(), clicks + 2);
    // Closing the question must not count as agreeing to it.
    EXPECT_FALSE(device.quitRequested);
}

TEST_F(BackKeyTest, InTheMenusClosesAnOpenSetupPanelWithAClickAndTheMenuWorksAgain) {
    // Both panels are opened in the same running app, so the second round also shows that the
    // first left the menu usable.
    for (const char* open : {"Button_PlayWithFriends", "Button_PlayWithComputer"}) {
        SCOPED_TRACE(open);
        ASSERT_TRUE(Tap(open));
        int clicks = HeardClicks();
        BackKey();
        EXPECT_FALSE(Shown("LocalPanel"));
        EXPECT_FALSE(Shown("ComputerPanel"));
        EXPECT_FALSE(Shown("Quit_Panel"));
        EXPECT_EQ(StackSize(), 0u);
        EXPECT_EQ(HeardClicks(), clicks + 1);
    }
    EXPECT_TRUE(Tap("Button_PlayWithFriends"));
}

TEST_F(BackKeyTest, InAClassicMatchAsksToQuitTheModeAndClosesTheQuestionSilently) {
    StartLocalMatch();
    BackKey();
    EXPECT_TRUE(Shown("Quit_Panel"));
    EXPECT_EQ(QuitText(), "Are you sure you want to Quit this Mode ?");

    // Counted after the question has opened, so only the closing press is measured. It must be
    // silent here, unlike in the menus.
    int clicks = HeardClicks();
    BackKey();
    EXPECT_FALSE(Shown("Quit_Panel"));
    EXPECT_EQ(StackSize(), 0u);
    EXPECT_EQ(HeardClicks(), clicks);
    EXPECT_TRUE(Shown("OfflineGamePlayParent"));
}

TEST_F(BackKeyTest, WithTheWinnersPanelShowingLeavesTheMatchForTheMainMenu) {
    StartLocalMatch();
    ShowWinnersPanel();
    BackKey();
    EXPECT_FALSE(Shown("OfflineGamePlayParent"));
    EXPECT_FALSE(OfflineGamePlayManager::instance->WinnerPanel->activeSelf());
    EXPECT_TRUE(Shown("MainMenu_Panel"));
    EXPECT_FALSE(Shown("Quit_Panel"));
    EXPECT_EQ(StackSize(), 0u);
    // Hiding the screen is not enough: the players of the finished match must be cleared as well.
    EXPECT_TRUE(OfflineGamePlayManager::instance->playerOnBoard.empty());
    EXPECT_TRUE(log.Contains("Into ShowInterstitial"));
}

TEST_F(BackKeyTest, TheWinnersPanelsHomeButtonLeavesTheMatchLikeTheBackKey) {
    StartLocalMatch();
    ShowWinnersPanel();
    // Taken after the panel is up, so the single extra click belongs to the Home button.
    int clicks = HeardClicks();
    ASSERT_TRUE(Tap("WinnerPanel/Button_Home"));
    EXPECT_EQ(HeardClicks(), clicks + 1);
    EXPECT_FALSE(Shown("OfflineGamePlayParent"));
    EXPECT_TRUE(Shown("MainMenu_Panel"));
    EXPECT_EQ(StackSize(), 0u);
}

// Stand-ins for the challenge play area and its outcome panels.
class BackKeyInLevelTest : public BackKeyTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because it starts the app that provides the
        // ChallengeUIHandler instance used next.
        BackKeyTest::SetUp();
        auto& ui = *ChallengeUIHandler::instance;
        ui.GamePlay->SetActive(true);  // as when a level starts
        ui.MainMenu_Panel->SetActive(false);
    }
};

TEST_F(BackKeyInLevelTest, AsksToQuitTheLevelUnlessTheLevelWasJustWon) {
    // With the flag set and no panel on the stack, the press must do nothing. The same press with
    // the flag cleared opens the question, so the flag alone makes the difference.
    ChallengeUIHandler::instance->GameWinnerBool = true;
    BackKey();
    EXPECT_FALSE(Shown("Quit_Panel"));
    EXPECT_EQ(StackSize(), 0u);

    ChallengeUIHandler::instance->GameWinnerBool = false;
    BackKey();
    EXPECT_TRUE(Shown("Quit_Panel"));
    EXPECT_EQ(QuitText(), "Are you sure you want to Quit this Level ?");

    int clicks = HeardClicks();
    BackKey();  // a pop-up is open: closed with a click
    EXPECT_FALSE(Shown("Quit_Panel"));
    EXPECT_EQ(HeardClicks(), clicks + 1);
    EXPECT_TRUE(Shown("GamePlay"));
}

TEST_F(BackKeyInLevelTest, WithAnOutcomePanelShowingReturnsToTheMainMenu) {
    for (const char* outcome : {"WinPanel", "overPanel"}) {
        SCOPED_TRACE(outcome);
        auto& ui = *ChallengeUIHandler::instance;
        // The previous round ended in the main menu, so the level's screens are put back before
        // each outcome.
        ui.GamePlay->SetActive(true);
        ui.MainMenu_Panel->SetActive(false);
        engine::GameObject& panel = Obj(outcome);
        // The panel is both pushed and shown, as an open panel would be, so the checks below can
        // confirm that leaving undoes both.
        StackManager::instance->Push(&panel);
        panel.SetActive(true);

        BackKey();
        EXPECT_FALSE(ui.GamePlay->activeSelf());
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_TRUE(Shown("MainMenu_Panel"));
        EXPECT_EQ(StackSize(), 0u);
    }
}

}  // namespace
