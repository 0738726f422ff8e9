// Starting a classic match from the setup panels and leaving it for the main menu.
#include <string>
#include <vector>

#include "art/pictures.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "game_fixture.h"
#include "services/admob_manager.h"

namespace {

// An ad network whose interstitials load at once and count how often they are shown.
class RecordingAdNetwork : public services::AdNetwork {
public:
    // The counts sit in the network and not in an ad, because an ad is replaced after use while
    // the totals must go on. They are never reset, so a test that has requests behind it compares
    // with a value saved earlier.
    int created = 0;
    int shown = 0;
    // Looked at when an ad loads, so a change affects only later loads, not an ad already waiting.
    bool loadsAtOnce = true;

    void Initialize(const std::string&) override {}
    std::unique_ptr<services::InterstitialAd> CreateInterstitial(const std::string&) override {
        ++created;
        return std::make_unique<Interstitial>(*this);
    }

private:
    // Holds a plain reference to the network, which therefore has to outlive its ads.
    class Interstitial : public services::InterstitialAd {
    public:
        explicit Interstitial(RecordingAdNetwork& network) : network_(network) {}
        // Settles the result during the call, so IsLoaded gives its final answer as soon as Load
        // returns and no test has to run frames for it.
        void Load(const services::AdRequest&) override { loaded_ = network_.loadsAtOnce; }
        bool IsLoaded() const override { return loaded_; }
        void Show() override { ++network_.shown; }

    private:
        RecordingAdNetwork& network_;
        bool loaded_ = false;
    };
};

class MatchFromMenuTest : public GameFixture {
protected:
    // Shared between the test and the app's AdmobManager, so the test can read the counts while
    // the app uses the network. A second StartApp within a test gets the same object and the
    // counts run on.
    std::shared_ptr<RecordingAdNetwork> ads = std::make_shared<RecordingAdNetwork>();

    void SetUp() override {
        settings->SetString(AdmobManager::kInterstitialUnitKey, "1111/2222");  // no unit, no request
        // Has to be set before StartApp, which builds the scene this hook puts the network into.
        afterBuild = [this](engine::Scene& s) { s.FindObjectOfType<AdmobManager>(true)->network = ads; };
        StartApp();
    }

    // Reads playerOnBoard, the seats still playing in the order of their turns; a seat that was
    // removed or has finished is not in it.
    std::vector<std::string> ShownNamesInPlayOrder() const {
        std::vector<std::string> names;
        for (const auto& seat : OfflineGamePlayManager::instance->playerOnBoard) names.push_back(seat->ShownName());
        return names;
    }
    // Looks at the screen and at what the match leaves in memory. playerSize and boardSpriteIndex
    // are static and would outlive the match, so leaving has to set them back to 2 players and
    // colour 0, or the next match would start with the old choice.
    void ExpectBackInTheMainMenu() const {
        EXPECT_TRUE(Shown("MainMenu_Panel"));
        EXPECT_FALSE(Shown("OfflineGamePlayParent"));
        EXPECT_FALSE(Shown("Quit_Panel"));
        EXPECT_EQ(StackSize(), 0u);
        EXPECT_TRUE(OfflineGamePlayManager::instance->playerOnBoard.empty());
        EXPECT_EQ(OfflineBoardManager::playerSize, 2);
        EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 0);
    }
};

TEST_F(MatchFromMenuTest, LocalMatchStartsWithTypedNamesAndPlaceholdersForEmptyRows) {
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/3p"));
    // Row 2 stays empty on purpose. Its placeholder must carry the number of its row, giving Ann,
    // Player 2, Cleo.
    TypeInto("LocalPanel/1/Field/InputField", "Ann");
    TypeInto("LocalPanel/3/Field/InputField", "Cleo");
    // Taken after the taps above, which may click too, so that only the start button's click is
    // counted.
    int clicks = HeardClicks();
    ASSERT_TRUE(Tap("LocalPanel/Button_Start"));

    EXPECT_EQ(HeardClicks(), clicks + 1);
    EXPECT_FALSE(Shown("MainMenu_Panel"));
    EXPECT_FALSE(Shown("OfflineCanvas"));
    EXPECT_FALSE(Obj("LocalPanel").activeSelf());
    EXPECT_EQ(StackSize(), 0u);
    EXPECT_TRUE(Shown("OfflineGamePlayParent"));
    EXPECT_EQ(OfflineGamePlayManager::currentGamePlayWithLocalOrComputer,
              OfflineGamePlayWithLocalOrComputer::WITH_LOCAL_PLAYER);
    EXPECT_EQ(ShownNamesInPlayOrder(), (std::vector<std::string>{"Ann", "Player 2", "Cleo"}));
}

TEST_F(MatchFromMenuTest, ComputerMatchStartsWithTheChosenCountAndColour) {
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/4player"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Y"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));

    EXPECT_FALSE(Shown("MainMenu_Panel"));
    EXPECT_FALSE(Shown("ComputerPanel"));
    EXPECT_EQ(StackSize(), 0u);
    EXPECT_EQ(OfflineGamePlayManager::currentGamePlayWithLocalOrComputer,
              OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER);
    // Four players means the person and three computers; the person comes first and the computers
    // are numbered from 1.
    EXPECT_EQ(ShownNamesInPlayOrder(),
              (std::vector<std::string>{"You", "Computer 1", "Computer 2", "Computer 3"}));
    auto& seat0 = *OfflineGamePlayManager::instance->playerOnBoard.front();
    // The chosen colour goes to the first seat, the person's: Y is seat colour 2.
    EXPECT_EQ(seat0.myTokensColor, art::SeatColour(2));
}

TEST_F(MatchFromMenuTest, LeavingKeepsTheRuleSetButResetsCountAndColourAndAsksForAnAd) {
    ASSERT_TRUE(Tap("RuleSet/Quick"));
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/3player"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/B"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    ASSERT_EQ(OfflineGamePlayManager::instance->playerOnBoard.size(), 3u);

    // The play area's way out asks first; yes leaves.
    OfflineMainMenuCanvas::instance->Quit_PanelOpen();
    // The question names the mode while a match is on; in the menus it reads differently, as the
    // back key test below shows.
    ASSERT_EQ(QuitText(), "Are you sure you want to Quit this Mode ?");
    // Read just before leaving, because ads may already have been requested by then.
    int created = ads->created;
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_Yes"));

    ExpectBackInTheMainMenu();
    EXPECT_FALSE(device.quitRequested);
    // An absolute count works here: each test gets a fresh fixture with its own network, and this
    // is the first time it leaves a match.
    EXPECT_EQ(ads->shown, 1);
    EXPECT_EQ(ads->created, created + 1);  // the next one is asked for at once
    EXPECT_EQ(OfflineGamePlayManager::offlineGamePlayMode, OfflineGamePlayMode::QUICK_MODE);
    EXPECT_TRUE(Obj("RuleSet/Quick/Image").activeSelf());
    EXPECT_EQ(OfflineGamePlayManager::currentGamePlayWithLocalOrComputer,
              OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER);

    // The next match starts from the panel's defaults, with the rule set kept.
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
    // Two players again, not the three of the match before, although the rule set was carried
    // over.
    EXPECT_EQ(OfflineGamePlayManager::instance->playerOnBoard.size(), 2u);
    // The kept rule set must reach the seats as well as the menu: under quick rules a token may
    // not enter the home path at the start.
    for (const auto& seat : OfflineGamePlayManager::instance->playerOnBoard)
        EXPECT_FALSE(seat->isAllowToEnterTokenIntoHomePath);  // quick rules
}

TEST_F(MatchFromMenuTest, NoAdIsShownOrRequestedUnlessThePriorityIsZero) {
    const struct {
        const char* priority;
        bool loaded;
        int shown, requested;
    } cases[] = {{"0", true, 1, 1}, {"0", false, 0, 1}, {"1", true, 0, 0}, {"", true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("priority '") + c.priority + "'" + (c.loaded ? ", loaded" : ""));
        // Set before StartApp, so that the ads this start loads already follow the case.
        ads->loadsAtOnce = c.loaded;
        StartApp();
        AdmobManager::adPriority = c.priority;
        // The network is shared by all the cases, so both counts are saved after the start and
        // only what leaving adds is compared.
        int created = ads->created, shown = ads->shown;
        ASSERT_TRUE(Tap("Button_PlayWithFriends"));
        ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
        // Leaves directly, without the quit question, as only the ads matter here.
        OfflineMainMenuCanvas::instance->HomeButton();
        // adPriority is static. It goes back to 0 before the checks, so the value does not reach
        // other tests.
        AdmobManager::adPriority = "0";
        EXPECT_EQ(ads->shown - shown, c.shown);
        EXPECT_EQ(ads->created - created, c.requested);
    }
}

TEST_F(MatchFromMenuTest, LeavingFromTheQuitQuestionOverTheWinnersPanelLeavesNoPanelOnTheStack) {
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
    // The match is over and the winners panel is up; the play area's way out asks on top of it.
    engine::GameObject* winners = OfflineGamePlayManager::instance->WinnerPanel.get();
    // Sets up the end of a match by hand: the panel goes on the stack and is shown. It is pushed
    // before the question opens, so it lies underneath, and Yes has to clear both.
    StackManager::instance->stack.push_back(winners);
    winners->SetActive(true);
    OfflineMainMenuCanvas::instance->Quit_PanelOpen();
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_Yes"));

    ExpectBackInTheMainMenu();
    EXPECT_FALSE(winners->activeSelf());
    // The next match's dice must not be blocked by a panel left behind.
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
    // Checked after a new match has started, because an old panel on top of the stack would still
    // be there now.
    EXPECT_EQ(StackManager::instance->Peek(), nullptr);
}


TEST_F(MatchFromMenuTest, MatchEndingUnderAnOpenQuitQuestionLeavesNothingOpenBehind) {
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
    // The question is asked first; computer seats play on under it, and the match ends.
    OfflineMainMenuCanvas::instance->Quit_PanelOpen();
    engine::GameObject* winners = OfflineGamePlayManager::instance->WinnerPanel.get();
    // The reverse of the test before: the question was opened first, so it is now buried under the
    // winners panel. Clearing only the top of the stack would leave it open.
    StackManager::instance->stack.push_back(winners);
    winners->SetActive(true);

    BackKey();  // with the winners panel showing, the back key leaves the match
    ExpectBackInTheMainMenu();
    EXPECT_FALSE(Shown("Quit_Panel"));
    EXPECT_EQ(StackSize(), 0u);
    BackKey();  // and in the menus it asks afresh instead of quitting the app
    // This is the menu's wording, without the mode, so the question was set up anew and is not the
    // match's one showing again.
    EXPECT_EQ(QuitText(), "Are you sure you want to Quit ?");
    EXPECT_FALSE(device.quitRequested);
}


TEST_F(MatchFromMenuTest, RemovingThePersonAgainstTheComputerLeavesForTheMainMenu) {
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/4player"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    // A computer seat first: the match goes on.
    ASSERT_TRUE(Tap("Profile_2/Button_RemovePlayerFromBoard"));
    ASSERT_TRUE(Tap("RemovePlayerConfirmationPanel/Panel_RemoveConfirmationDialogue/Button_Yes"));
    EXPECT_TRUE(Shown("OfflineGamePlayParent"));
    EXPECT_EQ(OfflineGamePlayManager::instance->playerOnBoard.size(), 3u);
    // Then the person: nobody would play the match any more.
    ASSERT_TRUE(Tap("Profile_0/Button_RemovePlayerFromBoard"));
    ASSERT_TRUE(Tap("RemovePlayerConfirmationPanel/Panel_RemoveConfirmationDialogue/Button_Yes"));
    ExpectBackInTheMainMenu();
    EXPECT_EQ(ads->shown, 1) << "left as the quit question's yes leaves";
    EXPECT_FALSE(Shown("RemovePlayerConfirmationPanel"));
}

TEST_F(MatchFromMenuTest, RemovingAPersonAmongFriendsKeepsTheMatchGoing) {
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/3p"));
    ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
    ASSERT_TRUE(Tap("Profile_0/Button_RemovePlayerFromBoard"));
    ASSERT_TRUE(Tap("RemovePlayerConfirmationPanel/Panel_RemoveConfirmationDialogue/Button_Yes"));
    EXPECT_TRUE(Shown("OfflineGamePlayParent"));
    // Seat 0 had the turn when it was removed. The turn must pass to seat 1, or the match would
    // wait for a player who is gone.
    EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurn->playerId, 1);
}

TEST_F(MatchFromMenuTest, PlayAgainStartsTheSameMatchAfresh) {
    struct Case {
        bool computer;
        const char* count;
        OfflineGamePlayMode rules;
    };
    // The two cases differ in opponent, player count and rule set together, so a replay that falls
    // back to a default for one of them fails in at least one case.
    for (Case c : {Case{false, "LocalPanel/3p", OfflineGamePlayMode::CLASSIC_MODE}, Case{true, "ComputerPanel/BG/4player", OfflineGamePlayMode::QUICK_MODE}}) {
        StartApp();
        ASSERT_TRUE(Tap(c.rules == OfflineGamePlayMode::QUICK_MODE ? "RuleSet/Quick" : "RuleSet/Classic"));
        if (c.computer) {
            ASSERT_TRUE(Tap("Button_PlayWithComputer"));
            ASSERT_TRUE(Tap(c.count));
            ASSERT_TRUE(Tap("ComputerPanel/BG/G"));
            ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
        } else {
            ASSERT_TRUE(Tap("Button_PlayWithFriends"));
            ASSERT_TRUE(Tap(c.count));
            TypeInto("LocalPanel/1/Field/InputField", "Ann");
            TypeInto("LocalPanel/3/Field/InputField", "Cleo");
            ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
        }
        // The same manager serves the replay: Play again restarts the match inside the running
        // app, so this reference stays good until the next StartApp.
        OfflineGamePlayManager& match = *OfflineGamePlayManager::instance;
        // Names and colours are copied now, because the seats are about to leave playerOnBoard and
        // the replay must match what was there before.
        const std::vector<std::string> names = ShownNamesInPlayOrder();
        std::vector<engine::Color> colours;
        for (auto& seat : match.playerOnBoard) colours.push_back(seat->myTokensColor);
        const int players = OfflineBoardManager::playerSize;

        // The match ends: seats leave until one is left.
        while (match.playerOnBoard.size() > 1) match.playerOnBoard.back()->RemovePlayerFromTheGamePlay();
        ASSERT_TRUE(Shown("WinnerPanel"));
        ASSERT_TRUE(Tap("WinnerPanel/Button_PlayAgain"));

        EXPECT_FALSE(Shown("WinnerPanel"));
        EXPECT_TRUE(Shown("OfflineGamePlayParent"));
        EXPECT_FALSE(Shown("MainMenu_Panel"));
        EXPECT_EQ(StackSize(), 0u);
        // Unlike going to the main menu, playing again must keep the player count.
        EXPECT_EQ(OfflineBoardManager::playerSize, players);
        EXPECT_EQ(OfflineGamePlayManager::offlineGamePlayMode, c.rules);
        EXPECT_EQ(ShownNamesInPlayOrder(), names) << "the same seats and names";
        // An assert, since the loop below indexes the seats by the number of saved colours and
        // would run past the end of a shorter list.
        ASSERT_EQ(match.playerOnBoard.size(), colours.size());
        for (size_t k = 0; k < colours.size(); ++k) EXPECT_EQ(match.playerOnBoard[k]->myTokensColor, colours[k]) << k;
        for (auto& seat : match.playerOnBoard) {
            // Seats that left in the first match must no longer be marked as gone, and all their
            // tokens must be back at -1.
            EXPECT_FALSE(seat->ProfileChild("Image_Left")->activeSelf());
            for (auto& token : seat->myTokens) EXPECT_EQ(token->currentPositionIndex, -1);
        }
        // Winners kept from the first match would mix with those of the second.
        EXPECT_TRUE(match.winPlayerList.empty());
        EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurn->playerId, 0);
        EXPECT_TRUE(match.GetPlayer(0)->dice()->touchable()) << "the first seat can throw at once";
    }
}


TEST_F(MatchFromMenuTest, APersonWhoHasWonMayStillRemoveAComputerAndWatchTheRestPlay) {
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/4player"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    OfflineGamePlayManager& match = *OfflineGamePlayManager::instance;
    // The person has finished first and left the play order.
    std::erase(match.playerOnBoard, match.allPlayers[0]);
    match.winPlayerList.push_back(match.allPlayers[0]);
    ASSERT_TRUE(Tap("Profile_2/Button_RemovePlayerFromBoard"));
    ASSERT_TRUE(Tap("RemovePlayerConfirmationPanel/Panel_RemoveConfirmationDialogue/Button_Yes"));
    EXPECT_TRUE(Shown("OfflineGamePlayParent")) << "only removing the person ends a match against the computer";
    // Four seats less the finished person and the removed computer leave two computers, enough for
    // the match to go on.
    EXPECT_EQ(match.playerOnBoard.size(), 2u);
}

}  // namespace
