// Putting a classic match on the board: seats, colours, names, tokens, rule sets and scaling.
#include "art/pictures.h"
#include "classic_fixture.h"

namespace {

// One row of the seating table. The two lists run in parallel, and a seat's colour index is
// (colour + seat id) % 4: with colour 3, seat 2 gets (3 + 2) % 4 = 1.
struct SeatingCase {
    int players;
    int colour;
    // Seat ids in play order. Two players sit at 0 and 2, so seat 1 stays empty between them.
    std::vector<int> seats;
    std::vector<int> colours;  // colour index of each seat in play order
};

class SeatingTest : public ::testing::TestWithParam<SeatingCase> {};

TEST_P(SeatingTest, SeatsTakeTheColoursOfTheBoardPicture) {
    const SeatingCase& c = GetParam();
    ClassicFixture f;
    f.StartMatch({c.players, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, c.colour});
    // A mismatch has to stop the test here, because the loop takes myTokens.front() of each listed
    // seat and a seat that does not play has no tokens.
    ASSERT_EQ(f.SeatIds(f.manager().playerOnBoard), c.seats);
    EXPECT_EQ(f.manager().boardImage->sprite, art::BoardPicture(c.colour));
    for (size_t k = 0; k < c.seats.size(); ++k) {
        OfflinePlayerManager& seat = f.Seat(c.seats[k]);
        EXPECT_EQ(seat.myTokensColor, art::SeatColour(c.colours[k])) << "seat " << c.seats[k];
        EXPECT_EQ(seat.ProfileChild("Image_DiceHandlerBackImage")->GetComponent<engine::ImageView>()->sprite,
                  art::DiceHolderBackground(c.colours[k]));
        EXPECT_EQ(seat.myTokens.front()->gameObject().Find("ColorDot")->GetComponent<engine::SpriteView>()->color,
                  art::SeatColour(c.colours[k]));
    }
    // All four seats are looked at, since the ones left out still exist but must be switched off,
    // profile included, and own no tokens.
    for (int id = 0; id < 4; ++id) {
        bool plays = std::find(c.seats.begin(), c.seats.end(), id) != c.seats.end();
        EXPECT_EQ(f.Seat(id).gameObject().activeSelf(), plays) << "seat " << id;
        EXPECT_EQ(f.Seat(id).myProfileParent->activeSelf(), plays) << "profile " << id;
        EXPECT_EQ(f.Seat(id).myTokens.size(), plays ? 4u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SeatingTest,
                         ::testing::Values(SeatingCase{2, 3, {0, 2}, {3, 1}}, SeatingCase{2, 0, {0, 2}, {0, 2}},
                                           SeatingCase{3, 2, {0, 1, 2}, {2, 3, 0}},
                                           SeatingCase{4, 1, {0, 1, 2, 3}, {1, 2, 3, 0}}));

TEST(MatchSetup, ProfilesShowTheNamesOfPeopleOrComputers) {
    {
        ClassicFixture f;
        // Against computers only seat 0 is a person, and the number in a computer's name equals
        // its seat id here.
        f.StartMatch({4, Local::WITH_COMPUTER_PLAYER, Rules::CLASSIC_MODE, 0});
        const char* expected[] = {"You", "Computer 1", "Computer 2", "Computer 3"};
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(f.Profile(s, "Text_ComputerName")->GetComponent<engine::TextView>()->text, expected[s]);
            EXPECT_TRUE(f.Profile(s, "Text_ComputerName")->activeSelf());
            EXPECT_FALSE(f.Profile(s, "Text_PlayerName")->activeSelf());
            EXPECT_EQ(f.Seat(s).playerMode, s == 0 ? OfflinePlayerMode::LOCAL_PLAYER : OfflinePlayerMode::COMPUTER_PLAYER);
        }
    }
    {
        ClassicFixture f;
        f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        // The third name was left empty: its placeholder shows.
        const char* expected[] = {"Ann", "Ben", "Player 3", "Dee"};
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(f.Profile(s, "Text_PlayerName")->GetComponent<engine::TextView>()->text, expected[s]);
            EXPECT_TRUE(f.Profile(s, "Text_PlayerName")->activeSelf());
            EXPECT_FALSE(f.Profile(s, "Text_ComputerName")->activeSelf());
            EXPECT_EQ(f.Seat(s).playerMode, OfflinePlayerMode::LOCAL_PLAYER);
        }
        // The name texts are the profile's first and second children.
        EXPECT_EQ(f.Seat(0).myProfileParent->Child(0)->name(), "Text_PlayerName");
        EXPECT_EQ(f.Seat(0).myProfileParent->Child(1)->name(), "Text_ComputerName");
    }
}

TEST(MatchSetup, EveryTokenStartsInItsYardAndUntouchable) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    const GlobalStorage& tables = *GlobalStorage::instance;
    for (int s = 0; s < 4; ++s) {
        for (int t = 0; t < 4; ++t) {
            OfflineTokenHandler& token = f.Token(s, t);
            // -1 is the index of a token in its yard; the squares of the ring count up from 0.
            EXPECT_EQ(token.currentPositionIndex, -1);
            EXPECT_EQ(token.myId, t);
            EXPECT_EQ(token.myPlayer.get(), &f.Seat(s));
            EXPECT_FALSE(token.isTokenTogetherOnSameSquare);
            // Not even seat 0, which has the dice by now, may touch a token before a throw.
            EXPECT_FALSE(token.touchable());
            EXPECT_FALSE(token.tokenAnimChip->activeSelf());
            // The position is that of the root, not of the sprite object below it, and it is
            // compared with a tolerance because it is floating point.
            EXPECT_TRUE(engine::Near(token.tokenRoot().localPosition, tables.playerInitialPositions[s][t]));
            EXPECT_TRUE(token.tokenRoot().activeSelf());
        }
    }
    // Seat and token both count from 0 in the names, so this is the second seat's third token. Its
    // handler sits on the sprite object, which must be the root's first child.
    EXPECT_EQ(f.Token(1, 2).tokenRoot().name(), "Player_1_Token2");
    EXPECT_EQ(f.Token(1, 2).gameObject().name(), "Token 2_Sprite");
    EXPECT_EQ(f.Token(1, 2).tokenRoot().Child(0), &f.Token(1, 2).gameObject());
}

TEST(MatchSetup, TheFirstSeatGetsTheDice) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    EXPECT_EQ(f.TurnId(), 0);
    EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurnIndex, 0);
    EXPECT_TRUE(f.Seat(0).diceObject()->activeSelf());
    EXPECT_TRUE(f.Seat(0).dice()->touchable());
    EXPECT_FALSE(f.Seat(1).diceObject()->activeSelf());
    engine::GameObject* arrow = f.Seat(0).myTurnIndicatorArrowObj.get();
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(arrow->Find("Image_ArrowTurnIndicator")->GetComponent<engine::Animator>()->currentClip(),
              "OfflineGamePlayTurnIndicatorArrow");
    EXPECT_FALSE(f.Seat(1).myTurnIndicatorArrowObj->activeSelf());
    // Two -1 entries mean that no throw is remembered yet, so nothing from an earlier match can
    // influence the first throw.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.Seat(s).last2DiceValueArray, (std::array<int, 2>{-1, -1}));
}

TEST(MatchSetup, QuickRulesCloseTheHomePathsUntilTheFirstCapture) {
    for (Rules rules : {Rules::CLASSIC_MODE, Rules::QUICK_MODE}) {
        ClassicFixture f;
        f.StartMatch({2, Local::WITH_LOCAL_PLAYER, rules, 0});
        const bool quick = rules == Rules::QUICK_MODE;
        for (int s : {0, 2}) {
            engine::GameObject& block = *f.Seat(s).myPathBlockImage;
            // The flag, the block image and its tween have to agree: closed, shown and turning
            // under quick rules; open, hidden and still under classic ones.
            EXPECT_EQ(f.Seat(s).isAllowToEnterTokenIntoHomePath, !quick);
            EXPECT_EQ(block.activeSelf(), quick);
            EXPECT_EQ(f.scene.tweens().IsTweening(block), quick);
        }
        f.RunFor(0.5);
        // The image turns 180 degrees a second, so half a second gives 90.
        EXPECT_NEAR(f.Seat(0).myPathBlockImage->localEulerAngles.z, quick ? 90.0f : 0.0f, 1e-3);
        f.RunFor(0.75);  // each turn starts again from no rotation
        // At 1.25 seconds the first turn of one second is over and a quarter second of the next
        // has run: 0.25 * 180 = 45, not 225.
        EXPECT_NEAR(f.Seat(0).myPathBlockImage->localEulerAngles.z, quick ? 45.0f : 0.0f, 1e-3);
    }
}

TEST(MatchSetup, TheBoardIsScaledToTheScreen) {
    struct Screen {
        engine::Vec2 size;
        float scale;
    };
    // The expected scale follows width over height: 1080 / 2340 gives about 0.821 and 1080 / 1920
    // about 1.001, so the taller screen gets the smaller board.
    for (Screen s : {Screen{{1080, 2340}, 1.779167f * 1080 / 2340}, Screen{{1080, 1920}, 1.779167f * 1080 / 1920}}) {
        ClassicFixture f(7, s.size);
        f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        EXPECT_TRUE(engine::Near(f.manager().offlineLudoBoard->localScale, engine::Vec3::Uniform(s.scale), 1e-5f));
    }
}

TEST(MatchSetup, EveryNewSceneStartsFromTheDefaults) {
    {
        ClassicFixture f;
        // Each setting here differs from the default checked below, so a value carried over in the
        // static members would show.
        f.StartMatch({4, Local::WITH_COMPUTER_PLAYER, Rules::QUICK_MODE, 3});
        f.Throw(5);
        f.RunFor(0.1);  // left in the middle of a match
    }
    // No match is started on this fixture, so the values read next come from setting up the scene
    // alone.
    ClassicFixture f;
    EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurn.get(), nullptr);
    EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurnIndex, 0);
    EXPECT_EQ(OfflineGamePlayManager::currentGamePlayWithLocalOrComputer, Local::NOT_PLAYING);
    EXPECT_EQ(OfflineGamePlayManager::offlineGamePlayMode, Rules::CLASSIC_MODE);
    EXPECT_EQ(OfflineGamePlayManager::makeTokenMoveCoroutineRef, engine::RoutineHandle{});
    EXPECT_EQ(OfflineBoardManager::playerSize, 2);
    EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 0);
    // The earlier match had an instance, so null also shows that its pointer did not outlive it.
    EXPECT_EQ(OfflineGamePlayManager::instance, nullptr) << "until the play area is first shown";
    f.playArea->SetActive(true);
    EXPECT_EQ(OfflineGamePlayManager::currentTokenType, OfflineGamePlayTokenType::ROUND_TYPE_TOKEN);
    EXPECT_TRUE(f.manager().gameObject().scene().Find("OfflineGamePlayUI")) << "its canvas part shows with it";
    f.playArea->SetActive(false);
    // The canvas part must go down with the play area; this lookup still finds it while it is
    // inactive.
    EXPECT_FALSE(f.roots.canvas->Find("OfflineGamePlayUI")->activeSelf());
}

TEST(MatchSetup, SeatsCanBeRemovedOnlyWhileMoreThanTwoPlay) {
    for (int players : {2, 3, 4}) {
        ClassicFixture f;
        f.StartMatch({players, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        // With two seats a removal would leave one player without an opponent, so the button shows
        // only from three seats up.
        for (int s : f.SeatIds(f.manager().playerOnBoard))
            EXPECT_EQ(f.Profile(s, "Button_RemovePlayerFromBoard")->activeSelf(), players > 2) << players;
    }
}

}  // namespace
