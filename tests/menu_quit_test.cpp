// The app-wide quit question.
#include "classic/offline_player_manager.h"
#include "game_fixture.h"
#include "shell/quit_question.h"

namespace {

// Starts the app for each test and answers the quit question through the scene's buttons, or
// through QuitQuestion itself where only the wording matters. What has to agree afterwards is the
// panel's visibility, the panel stack and device.quitRequested. No takes back only the question,
// while Yes depends on where it was asked: from the main menu it requests the app's end, from a
// match it leads back to the menu.
class QuitQuestionTest : public GameFixture {
protected:
    void SetUp() override { StartApp(); }
};

TEST_F(QuitQuestionTest, ShowsExactlyTheTextItIsGiven) {
    for (const char* text : {"Are you sure you want to Quit ?", "Are you sure you want to Quit this Mode ?", ""}) {
        QuitQuestion::instance->QuitPanelOpen(text);
        EXPECT_EQ(QuitText(), text);
        EXPECT_TRUE(Shown("Quit_Panel"));
        // Closed before the next text, since a panel left open would satisfy Shown without being
        // opened again.
        QuitQuestion::instance->Quit_No();
    }
}

TEST_F(QuitQuestionTest, NoClosesItAndLeavesTheMainMenuAsItWas) {
    int clicks = HeardClicks();
    ASSERT_TRUE(Tap("MainMenu_Panel/Button_Quit"));
    EXPECT_EQ(QuitText(), "Are you sure you want to Quit ?");
    EXPECT_EQ(StackTop(), Find("Quit_Panel"));
    EXPECT_FALSE(Tap("Button_PlayWithFriends"));  // the question covers the menu

    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_No"));
    EXPECT_FALSE(Shown("Quit_Panel"));
    EXPECT_EQ(StackSize(), 0u);
    EXPECT_TRUE(Shown("MainMenu_Panel"));
    EXPECT_FALSE(device.quitRequested);
    // One click for the tap that opened the question and one for No; the tap on the covered menu
    // button adds none.
    EXPECT_EQ(HeardClicks(), clicks + 2);
    EXPECT_TRUE(Tap("Button_PlayWithFriends"));
}

TEST_F(QuitQuestionTest, YesInTheMenusClicksAndQuitsTheApp) {
    ASSERT_TRUE(Tap("MainMenu_Panel/Button_Quit"));
    // Counted after the question has opened, so the difference of one belongs to Yes alone.
    int clicks = HeardClicks();
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_Yes"));
    EXPECT_TRUE(device.quitRequested);
    EXPECT_EQ(HeardClicks(), clicks + 1);
}

TEST_F(QuitQuestionTest, YesInAClassicMatchReturnsToTheMainMenuInsteadOfQuitting) {
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
    BackKey();
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_Yes"));
    EXPECT_FALSE(device.quitRequested);
    EXPECT_TRUE(Shown("MainMenu_Panel"));
    EXPECT_FALSE(Shown("OfflineGamePlayParent"));
    EXPECT_EQ(StackSize(), 0u);
}


TEST_F(QuitQuestionTest, NoClosesTheQuestionEvenWhenTheWinnersPanelCameAboveIt) {
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    BackKey();
    ASSERT_TRUE(Shown("Quit_Panel"));
    // The match ends while the question is open (the question of a removal asked before it).
    auto* match = OfflineGamePlayManager::instance;
    // The computer panel starts a match of two by default, so removing one player ends it.
    match->GetPlayer(2)->RemovePlayerFromTheGamePlay();
    ASSERT_EQ(StackTop(), Find("WinnerPanel")) << "the winners panel was pushed over the question";

    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_No"));
    EXPECT_FALSE(Shown("Quit_Panel"));
    EXPECT_TRUE(Shown("WinnerPanel")) << "the answer closes the question, not the winners panel";
    // Two panels were stacked and the question was the lower one. Popping the top would also leave
    // one, but the wrong one, so the top is checked too.
    EXPECT_EQ(StackSize(), 1u);
    EXPECT_EQ(StackTop(), Find("WinnerPanel"));
    EXPECT_TRUE(Tap("WinnerPanel/Button_Home"));
    EXPECT_TRUE(Shown("MainMenu_Panel"));
    EXPECT_EQ(StackSize(), 0u);
}

}  // namespace
