// Choosing and moving tokens: which tokens may move, the offer, targets, the walk and its timing.
#include <algorithm>
#include <cmath>

#include "classic_fixture.h"

namespace {

// What a throw leads to. The last two both mean that no token can move: an ordinary value hands
// the dice to the next seat, while a six lets the same seat throw again.
enum class Outcome { Moves, Offers, PassesTurn, ThrowsAgain };

struct MovableCase {
    const char* name;
    Rules rules;
    std::vector<int> tokens;
    int value;
    Outcome outcome;
    std::vector<int> chosen;  // the token that moves, or the tokens offered
};

class MovableTest : public ::testing::TestWithParam<MovableCase> {};

// The outcome depends on how many different positions hold a movable token, not on how many tokens
// can move. One position moves its lowest id without asking; two or more lead to an offer.
TEST_P(MovableTest, TheThrowLeadsToTheRightChoice) {
    const MovableCase& c = GetParam();
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, c.rules, 0});
    f.PlaceAll(0, c.tokens);
    const double t0 = f.Now();
    f.Throw(c.value);
    switch (c.outcome) {
        case Outcome::Moves:
            EXPECT_TRUE(f.manager().isTokenMoving()) << c.name;
            // The index jumps to the target when the move starts, so the mover can be recognised
            // before the clock has advanced.
            EXPECT_NE(f.Token(0, c.chosen[0]).currentPositionIndex, c.tokens[static_cast<size_t>(c.chosen[0])]);
            for (int t = 0; t < 4; ++t) {
                if (t != c.chosen[0]) {
                    EXPECT_EQ(f.Token(0, t).currentPositionIndex, c.tokens[static_cast<size_t>(t)]);
                }
            }
            EXPECT_TRUE(f.OfferedTokens(0).empty());
            break;
        case Outcome::Offers:
            EXPECT_EQ(f.OfferedTokens(0), c.chosen) << c.name;
            EXPECT_FALSE(f.manager().isTokenMoving());
            break;
        case Outcome::PassesTurn:
        case Outcome::ThrowsAgain:
            // The test entry leaves the dice touchable. Without this line the later check could
            // not tell a dice handed back for another throw from one that was never switched off.
            f.Seat(0).dice()->SetTouchable(false);  // as after a real throw
            f.RunUntil(t0 + 0.5 - 0.01);
            EXPECT_EQ(f.TurnId(), 0);
            EXPECT_FALSE(f.Seat(0).dice()->touchable());
            f.RunUntil(t0 + 0.5);
            if (c.outcome == Outcome::PassesTurn) {
                EXPECT_EQ(f.TurnId(), 2) << c.name;
            } else {
                EXPECT_EQ(f.TurnId(), 0) << c.name;
                EXPECT_TRUE(f.Seat(0).dice()->touchable());
            }
            EXPECT_TRUE(f.OfferedTokens(0).empty());
            break;
    }
}

// A token needs the exact number to finish: 50 + 6 = 56 is allowed, 52 + 5 = 57 is not. A token in
// the yard needs a six, so {50, -1, -1, -1} with a 6 offers all four, and {-1, -1, 30, 56} leaves
// out the finished one.
INSTANTIATE_TEST_SUITE_P(
    Table, MovableTest,
    ::testing::Values(
        MovableCase{"all in the yard, a six", Rules::CLASSIC_MODE, {-1, -1, -1, -1}, 6, Outcome::Moves, {0}},
        MovableCase{"two on one square, lower id", Rules::CLASSIC_MODE, {12, 12, 56, 56}, 3, Outcome::Moves, {0}},
        MovableCase{"two squares", Rules::CLASSIC_MODE, {10, 20, -1, -1}, 4, Outcome::Offers, {0, 1}},
        MovableCase{"yard and ring with a six", Rules::CLASSIC_MODE, {-1, -1, 30, 56}, 6, Outcome::Offers, {0, 1, 2}},
        MovableCase{"exactly home or out", Rules::CLASSIC_MODE, {50, -1, -1, -1}, 6, Outcome::Offers, {0, 1, 2, 3}},
        MovableCase{"would overshoot", Rules::CLASSIC_MODE, {52, 56, 56, 56}, 5, Outcome::PassesTurn, {}},
        MovableCase{"would overshoot with a six", Rules::CLASSIC_MODE, {52, 56, 56, 56}, 6, Outcome::ThrowsAgain, {}},
        MovableCase{"yard without a six", Rules::CLASSIC_MODE, {-1, -1, -1, -1}, 5, Outcome::PassesTurn, {}},
        MovableCase{"round the ring moves with anything", Rules::QUICK_MODE, {-2, 56, 56, 56}, 5, Outcome::Moves, {0}}));

// A start, a throw and the index expected under the given rules. The target -2 is the one ring
// square that has no index on the seat's own path.
struct TargetCase {
    Rules rules;
    bool homePathOpen;
    int from, value, target;
};

class TargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetTest, QuickRulesSendTokensRoundTheRingUntilTheHomePathOpens) {
    const TargetCase& c = GetParam();
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, c.rules, 0});
    // The other three tokens are finished and cannot move, so the throw moves token 0 directly and
    // no offer gets in the way.
    f.PlaceAll(0, {c.from, 56, 56, 56});
    f.Seat(0).isAllowToEnterTokenIntoHomePath = c.homePathOpen;
    f.Throw(c.value);
    EXPECT_EQ(f.Token(0, 0).currentPositionIndex, c.target) << "from the first moment of the move";
    // The walk takes a 0.2 s pause and 0.2 s for each step, so a throw of 5 needs 1.2 s before the
    // picture stands on its target.
    f.RunFor(0.2 + 0.2 * c.value);
    const GlobalStorage& storage = *GlobalStorage::instance;
    // The seat's own path cannot be indexed with -2, so that square is taken from the global ring:
    // for seat 0 it is number 51, just before its start on 0.
    const engine::Vec3 expected = c.target == -2 ? storage.globalPositions[51] : storage.playersPathPositions[0][static_cast<size_t>(c.target)];
    EXPECT_TRUE(engine::Near(f.Token(0, 0).tokenRoot().localPosition, expected));
}

// With the home path closed the sum wraps at 52: 49 + 2 = 51 becomes -2, 48 + 5 = 53 becomes 1 and
// 46 + 6 = 52 becomes 0. A start on -2 counts as 51, so a 6 leads to 57 - 52 = 5. With the path
// open, 48 + 5 stays 53.
INSTANTIATE_TEST_SUITE_P(Table, TargetTest,
                         ::testing::Values(TargetCase{Rules::QUICK_MODE, false, 49, 2, -2},
                                           TargetCase{Rules::QUICK_MODE, false, 48, 5, 1},
                                           TargetCase{Rules::QUICK_MODE, false, 50, 1, -2},
                                           TargetCase{Rules::QUICK_MODE, false, 46, 6, 0},
                                           TargetCase{Rules::QUICK_MODE, false, -2, 1, 0},
                                           TargetCase{Rules::QUICK_MODE, false, -2, 6, 5},
                                           TargetCase{Rules::QUICK_MODE, true, 48, 5, 53},
                                           TargetCase{Rules::CLASSIC_MODE, true, 48, 5, 53}));

TEST(TokenMove, WalksSquareBySquareOnTheClock) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(0, {10, 56, 56, 56});
    OfflineTokenHandler& token = f.Token(0, 0);
    // The layer is looked up on each call, so the same check serves both during the walk and after
    // it.
    auto layer = [&] { return token.gameObject().Find("CenterIcon")->GetComponent<engine::SpriteView>()->sortingLayer; };
    const auto& path = GlobalStorage::instance->playersPathPositions[0];
    const double t0 = f.Now();
    f.Throw(4);

    f.RunUntil(t0 + 0.19);
    EXPECT_TRUE(engine::Near(token.tokenRoot().localPosition, path[10])) << "a pause before the first step";
    for (int step = 1; step <= 4; ++step) {
        // Step n starts at n x 0.2 s and its tween ends 0.1 s later. The clock therefore stops in
        // the gap between two steps, where the token stands exactly on a square.
        f.RunUntil(t0 + 0.2 * step + 0.1);  // each step's 0.1 s tween is done
        EXPECT_TRUE(engine::Near(token.tokenRoot().localPosition, path[static_cast<size_t>(10 + step)])) << step;
        // A walking token is lifted above the others and drawn at 1.2 times its size. Both are
        // undone at 1.0 s, when the move is closed and the stored coroutine handle is cleared.
        EXPECT_EQ(layer(), "HighestLayer");
        EXPECT_FLOAT_EQ(token.gameObject().localScale.x, 1.2f);
    }
    EXPECT_EQ(f.Heard("tokenMove"), 4);
    f.RunUntil(t0 + 1.0);  // 0.2 + 4 x 0.2
    EXPECT_EQ(layer(), "TSL_9");
    EXPECT_FLOAT_EQ(token.gameObject().localScale.x, 1.0f);
    EXPECT_FALSE(f.manager().isTokenMoving());
    EXPECT_EQ(OfflineGamePlayManager::makeTokenMoveCoroutineRef, engine::RoutineHandle{});
    // The token arrives at 1.0 s and the turn passes 0.5 s later, so the two checks sit on either
    // side of 1.5 s.
    f.RunUntil(t0 + 1.49);
    EXPECT_EQ(f.TurnId(), 0);
    f.RunUntil(t0 + 1.5);
    EXPECT_EQ(f.TurnId(), 2) << "the next seat gets the dice 0.5 s after arrival";
}

// A six spent on leaving the yard is one step and not six: 0.2 s of pause and 0.2 s of walking end
// at 0.4 s, with a single step sound. The extra throw comes with the arrival, without the 0.5 s
// wait of a turn change.
TEST(TokenMove, LeavingTheYardTakesOneStepAndASixThrowsAgain) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.Seat(0).dice()->SetTouchable(false);
    const double t0 = f.Now();
    f.Throw(6);
    f.RunUntil(t0 + 0.39);
    EXPECT_FALSE(f.Seat(0).dice()->touchable());
    f.RunUntil(t0 + 0.4);
    EXPECT_TRUE(engine::Near(f.Token(0, 0).tokenRoot().localPosition, GlobalStorage::instance->playersPathPositions[0][0]));
    EXPECT_EQ(f.Heard("tokenMove"), 1);
    EXPECT_TRUE(f.Seat(0).dice()->touchable()) << "the six gives another throw at once";
    EXPECT_EQ(f.TurnId(), 0);
}

TEST(TokenMove, QuickRulesPassTheSquareBeforeTheStart) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::QUICK_MODE, 0});
    f.PlaceAll(0, {48, 56, 56, 56});
    const GlobalStorage& storage = *GlobalStorage::instance;
    // The five squares of a walk from 48 with the home path closed. After 50 comes the ring square
    // that the seat's own path leaves out, then the path begins again at 0 and 1.
    const engine::Vec3 expected[] = {storage.playersPathPositions[0][49], storage.playersPathPositions[0][50],
                                     storage.globalPositions[51], storage.playersPathPositions[0][0],
                                     storage.playersPathPositions[0][1]};
    const double t0 = f.Now();
    f.Throw(5);
    for (int step = 1; step <= 5; ++step) {
        f.RunUntil(t0 + 0.2 * step + 0.1);
        EXPECT_TRUE(engine::Near(f.Token(0, 0).tokenRoot().localPosition, expected[step - 1])) << step;
        // The index already holds the end of the walk, 48 + 5 - 52 = 1, while the picture is still
        // on its way. Code that needs the square being drawn must not read it from the index.
        EXPECT_EQ(f.Token(0, 0).currentPositionIndex, 1);
    }
}

TEST(TokenMove, ReachingTheFinalSquareCelebratesAndThrowsAgain) {
    // Scaling makes board coordinates and world coordinates differ, so an effect placed with the
    // wrong kind would miss the token here.
    ClassicFixture f(7, {1080, 2340});  // the board is scaled down on this screen
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(0, {50, -1, -1, -1});
    // The older entry is a real value, so the -1 expected after the arrival shows that reaching
    // the final square cleared it.
    f.Seat(0).last2DiceValueArray = {2, 6};
    f.Seat(0).dice()->SetTouchable(false);
    f.Throw(6);
    // Token 0 needs exactly 6 to finish, and the same six lets the yard tokens out, so a touch has
    // to choose.
    ASSERT_EQ(f.OfferedTokens(0), (std::vector<int>{0, 1, 2, 3}));
    f.TouchToken(0, 0);
    f.RunFor(0.2 + 6 * 0.2);
    EXPECT_EQ(f.Token(0, 0).currentPositionIndex, 56);
    EXPECT_EQ(f.Heard("tokenReachFinalPosition"), 1);
    engine::GameObject* effect = f.shell.effectsManager->gameObject().Find("WinEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(engine::Near(effect->position(), f.Token(0, 0).gameObject().position(), 1e-4f))
        << "the effect plays where the token stands";
    EXPECT_EQ(effect->GetComponent<engine::SpriteView>()->color, f.Seat(0).myTokensColor);
    EXPECT_EQ(effect->GetComponent<engine::SpriteView>()->sortingOrder, 3);
    // An older entry of -1 can neither complete a pair of sixes nor count towards the forced six,
    // so the extra throw is drawn freely.
    EXPECT_EQ(f.Seat(0).last2DiceValueArray[0], -1);
    EXPECT_TRUE(f.Seat(0).dice()->touchable()) << "not the last token: another throw";
    EXPECT_FALSE(f.Profile(0, "Image_Win")->activeSelf());
    f.RunFor(2.0);
    EXPECT_EQ(f.shell.effectsManager->gameObject().Find("WinEffect"), nullptr) << "gone after 2 s";
}

// The coloured copy is found by name under the effects manager and its removal follows the scene
// clock. The checks at 0.49 s and 0.5 s pin down its lifetime.
TEST(Effects, TheStepEffectTakesItsColourAndGoesAfterHalfASecond) {
    ClassicFixture f;
    EffectsManager& effects = *EffectsManager::instance;
    const engine::Color colour{0.2f, 0.4f, 0.6f, 1};
    effects.PlayPlayerStepEffect(colour, {1, 2, 0});
    engine::GameObject* copy = effects.gameObject().Find("StepEffect");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(engine::Near(copy->position(), {1, 2, 0}));
    EXPECT_EQ(copy->GetComponent<engine::SpriteView>()->color, colour);
    EXPECT_EQ(copy->GetComponent<engine::SpriteView>()->sortingOrder, 0) << "the template's draw order";
    EXPECT_EQ(copy->GetComponent<engine::ParticleEffect>()->playCount(), 1);
    f.RunFor(0.49);
    EXPECT_NE(effects.gameObject().Find("StepEffect"), nullptr);
    f.RunFor(0.01);
    EXPECT_EQ(effects.gameObject().Find("StepEffect"), nullptr);
}

TEST(TokenMove, TheLastTokenHomeWinsTheSeat) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.GiveTurnTo(1);
    f.PlaceAll(1, {53, 56, 56, 56});
    f.Throw(3);
    // After 0.8 s the token has arrived. The seat has then moved from the board list to the
    // winners' list, although it keeps the turn for another 0.5 s.
    f.RunFor(0.2 + 3 * 0.2);
    EXPECT_TRUE(f.Profile(1, "Image_Win")->activeSelf());
    EXPECT_FALSE(f.Profile(1, "Button_RemovePlayerFromBoard")->activeSelf());
    EXPECT_EQ(f.SeatIds(f.manager().winPlayerList), (std::vector<int>{1}));
    EXPECT_EQ(f.SeatIds(f.manager().playerOnBoard), (std::vector<int>{0, 2, 3}));
    f.RunFor(0.49);
    EXPECT_EQ(f.TurnId(), 1);
    f.RunFor(0.01);
    // Taking seat 1 out turns {0, 1, 2, 3} into {0, 2, 3}, so seat 2 now stands where the winner
    // stood. Stepping on from that place once more would skip it and give the dice to seat 3.
    EXPECT_EQ(f.TurnId(), 2) << "the seat after the winner";
    EXPECT_FALSE(f.Seat(1).diceObject()->activeSelf());
}

TEST(TokenMove, QuickRulesWinWithTheFirstTokenHome) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::QUICK_MODE, 0});
    // With a 3 the token in the yard has to stay, so tokens 0, 1 and 3 are offered. The others are
    // spread out on purpose, to show that all of them are sent to 56 once the first one arrives.
    f.PlaceAll(0, {53, 10, -1, 12});
    // Quick rules keep the home path closed until this flag is set, so the test opens it before
    // sending a token home.
    f.Seat(0).isAllowToEnterTokenIntoHomePath = true;
    f.Throw(3);
    ASSERT_EQ(f.OfferedTokens(0), (std::vector<int>{0, 1, 3}));
    f.TouchToken(0, 0);
    f.RunFor(0.8);
    const auto& finalSquare = GlobalStorage::instance->playersPathPositions[0][56];
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(f.Token(0, t).currentPositionIndex, 56);
        EXPECT_TRUE(engine::Near(f.Token(0, t).tokenRoot().localPosition, finalSquare));
        EXPECT_FLOAT_EQ(f.Token(0, t).gameObject().localScale.x, 1.0f);
    }
    EXPECT_TRUE(f.Profile(0, "Image_Win")->activeSelf());
    EXPECT_EQ(f.SeatIds(f.manager().winPlayerList), (std::vector<int>{0}));
}

TEST(TokenMove, AQuickWinnersTokensLeavingASafeSquareLeaveTheOtherTokenDrawnAlone) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::QUICK_MODE, 0});
    f.PlaceAll(0, {53, 8, -1, -1});
    f.Place(1, 0, 47);  // global square 8, safe: shared with seat 0's token 1
    // The call takes a global square. Seat 0 starts on global square 0, so its index 8 is also
    // square 8.
    f.manager().CheckTokenOnSameSquare(8, false);
    ASSERT_TRUE(f.Token(1, 0).isTokenTogetherOnSameSquare);
    f.Seat(0).isAllowToEnterTokenIntoHomePath = true;
    f.Throw(3);
    f.TouchToken(0, 0);
    f.RunFor(0.8);
    // Token 1 did not walk: the win took it straight from square 8 to the end. The token left
    // behind has to be released on this way too, or it would stay small and shifted beside nobody.
    ASSERT_EQ(f.Token(0, 1).currentPositionIndex, 56);
    EXPECT_FALSE(f.Token(1, 0).isTokenTogetherOnSameSquare);
    EXPECT_FLOAT_EQ(f.Token(1, 0).gameObject().localScale.x, 1.0f);
    EXPECT_EQ(f.Token(1, 0).gameObject().localPosition, (engine::Vec3{}));
}

TEST(TokenOffer, OfferedTokensSpinAtFullSizeUntilOneIsTouched) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(0, {8, 20, -1, -1});
    // Seat 2 starts 26 squares after seat 0, so its index 34 is (26 + 34) mod 52 = 8.
    f.PlaceAll(2, {34, -1, -1, -1});  // global square 8 as well: a safe square shared with seat 0
    f.manager().CheckTokenOnSameSquare(8, false);
    // The size of a token that shares its square with one other, about 0.846 of the full size.
    const float shared = 1 - 2 / 13.0f;
    ASSERT_FLOAT_EQ(f.Token(0, 0).gameObject().localScale.x, shared);

    f.Seat(0).dice()->SetTouchable(false);
    f.Throw(4);
    ASSERT_EQ(f.OfferedTokens(0), (std::vector<int>{0, 1}));
    for (int t : {0, 1}) {
        // An offer overrides the shared-square size, so token 0 grows from 0.846 to 1 although it
        // still has company.
        EXPECT_FLOAT_EQ(f.Token(0, t).gameObject().localScale.x, 1.0f);
        EXPECT_TRUE(f.Token(0, t).tokenAnimChip->activeSelf());
        EXPECT_TRUE(f.scene.tweens().IsTweening(*f.Token(0, t).tokenAnimChip));
    }
    f.RunFor(0.25);
    // The ring makes half a turn in 0.5 s, so 0.25 s bring it to 90 degrees.
    EXPECT_NEAR(f.Token(0, 0).tokenAnimChip->localEulerAngles.z, 90.0f, 1e-3);
    EXPECT_EQ(f.TouchToken(0, 2).collider, nullptr) << "a token not offered does not answer";

    f.TouchToken(0, 1);
    EXPECT_TRUE(f.OfferedTokens(0).empty());
    for (int t : {0, 1}) {
        EXPECT_FALSE(f.Token(0, t).tokenAnimChip->activeSelf());
        EXPECT_FALSE(f.scene.tweens().IsTweening(*f.Token(0, t).tokenAnimChip));
        EXPECT_EQ(f.Token(0, t).tokenAnimChip->localEulerAngles.z, 0.0f);
    }
    // Token 0 was not chosen and still shares square 8. Ending the offer has to restore its
    // reduced size and its sideways offset, not the plain full size.
    EXPECT_FLOAT_EQ(f.Token(0, 0).gameObject().localScale.x, shared) << "back to its shared-square size";
    EXPECT_TRUE(engine::Near(f.Token(0, 0).gameObject().localPosition, {-0.05f, 0, 0}));
    EXPECT_EQ(f.Token(0, 1).currentPositionIndex, 24);
    EXPECT_FALSE(f.AnyTouchArea()) << "nothing answers while the token walks";
}

TEST(TokenMove, TheTokenLeftBehindOnASharedSquareIsDrawnAloneAgain) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(0, {12, 12, 56, 56});
    // Two tokens of one seat may share an ordinary square. They also count as one choice, so the
    // throw below starts a move without an offer.
    f.manager().CheckTokenOnSameSquare(12, false);
    ASSERT_TRUE(f.Token(0, 1).isTokenTogetherOnSameSquare);
    f.Throw(3);  // token 0 moves by itself
    OfflineTokenHandler& left = f.Token(0, 1);
    // No clock time has passed since the throw, so the square is tidied when the walk starts and
    // not when it ends.
    EXPECT_FALSE(left.isTokenTogetherOnSameSquare);
    EXPECT_FLOAT_EQ(left.gameObject().localScale.x, 1.0f);
    EXPECT_TRUE(engine::Near(left.gameObject().localPosition, {}));
    EXPECT_EQ(left.gameObject().Find("location")->GetComponent<engine::SpriteView>()->sortingLayer, "TSL_9");
    EXPECT_TRUE(engine::Near(f.Token(0, 0).gameObject().localPosition, {})) << "the walker leaves its offset";
}


TEST(TokenOffer, TheRingTurnsForAsLongAsTheOfferStands) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(0, {10, 20, -1, -1});
    f.Throw(4);
    ASSERT_EQ(f.OfferedTokens(0), (std::vector<int>{0, 1}));
    const double t0 = f.Now();
    // Half a turn every 0.5 s, each pass from the first angle again.
    for (double at : {0.25, 1.75, 3.1, 20.35}) {
        f.RunUntil(t0 + at);
        // The phase is the elapsed part of the current half turn: 1.75 s leaves 0.25 s and gives
        // 90 degrees, 3.1 s gives 36 and 20.35 s gives 126. The late time shows that the
        // repetition does not run out.
        const double phase = std::fmod(at, 0.5) / 0.5;
        EXPECT_NEAR(f.Token(0, 1).tokenAnimChip->localEulerAngles.z, 180 * phase, 1e-2) << "at " << at << " s";
    }
}

TEST(TokenMove, AQuickWinnersTokensStandAtFullSizeOnTheFinalSquare) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::QUICK_MODE, 0});
    f.PlaceAll(0, {53, 10, 10, -1});
    f.manager().CheckTokenOnSameSquare(f.manager().GetGlobalPosition(0, 10), false);
    // Makes sure that token 2 really was reduced, since the full size checked at the end would
    // prove nothing otherwise.
    ASSERT_LT(f.Token(0, 2).gameObject().localScale.x, 1.0f);
    f.Seat(0).isAllowToEnterTokenIntoHomePath = true;
    f.Throw(3);
    f.TouchToken(0, 0);
    f.RunFor(0.8);
    ASSERT_EQ(f.SeatIds(f.manager().winPlayerList), (std::vector<int>{0}));
    const auto& finalSquare = GlobalStorage::instance->playersPathPositions[0][56];
    // All four tokens now stand on one square, yet none is drawn as sharing it: size, offset and
    // flag are those of a lone token.
    for (int t = 0; t < 4; ++t) {
        OfflineTokenHandler& token = f.Token(0, t);
        EXPECT_EQ(token.currentPositionIndex, 56);
        EXPECT_TRUE(engine::Near(token.tokenRoot().localPosition, finalSquare)) << t;
        EXPECT_FLOAT_EQ(token.gameObject().localScale.x, 1.0f) << t;
        EXPECT_TRUE(engine::Near(token.gameObject().localPosition, {})) << t;
        EXPECT_FALSE(token.isTokenTogetherOnSameSquare) << t;
    }
}


TEST(TokenOffer, AnOfferIsUnmistakableARingInTheSeatColourABounceAndAWholeCellToTouch) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 1});
    f.PlaceAll(0, {10, 20, -1, -1});
    f.Throw(4);
    ASSERT_EQ(f.OfferedTokens(0), (std::vector<int>{0, 1}));
    OfflineTokenHandler& token = f.Token(0, 1);
    EXPECT_EQ(token.tokenAnimChip->GetComponent<engine::SpriteView>()->color, f.Seat(0).myTokensColor);
    const auto* area = token.gameObject().GetComponent<engine::TouchCollider2D>();
    EXPECT_FLOAT_EQ(area->size.x, board::kCellSize) << "the whole board cell answers";

    const double t0 = f.Now();
    // One bounce goes up and down within the period, so half of it is the highest point.
    f.RunUntil(t0 + OfflineGamePlayManager::kOfferBounceSeconds / 2);  // the top of the bounce
    for (const char* part : OfflineTokenHandler::kSpriteNames)
        EXPECT_NEAR(token.gameObject().Find(part)->localPosition.y, OfflineGamePlayManager::kOfferBounceHeight, 1e-4) << part;
    // The touch area belongs to the token object, so only the picture parts bounce. If the object
    // moved, the place that answers a touch would move with it.
    EXPECT_TRUE(engine::Near(token.gameObject().localPosition, {})) << "the token object itself stays put";
    // Down and up again for as long as it is offered.
    const double period = OfflineGamePlayManager::kOfferBounceSeconds;
    f.RunUntil(t0 + 11 * period);
    EXPECT_NEAR(token.gameObject().Find("location")->localPosition.y, 0.0f, 1e-3) << "down again";
    // The clock stops at the top of a bounce, so the touch below meets a raised picture. It also
    // shows that the parts return to zero from there, on the chosen token and on the other one.
    f.RunUntil(t0 + 11.5 * period);
    EXPECT_NEAR(token.gameObject().Find("location")->localPosition.y, OfflineGamePlayManager::kOfferBounceHeight, 1e-3);
    // Touched near the edge of its cell, away from the picture's middle.
    const engine::Vec3 edge = token.gameObject().position() + engine::Vec3{0.16f, -0.16f, 0};
    EXPECT_EQ(f.scene.Touch(f.scene.WorldToScreen(edge)).collider, &token.gameObject());
    for (int t : {0, 1})
        for (const char* part : OfflineTokenHandler::kSpriteNames)
            EXPECT_TRUE(engine::Near(f.Token(0, t).gameObject().Find(part)->localPosition, {})) << "back on the token: " << part;
    EXPECT_EQ(f.Token(0, 1).currentPositionIndex, 24);
}

TEST(TokenOffer, AThrowThatMovesNothingSaysSoByTheSeatsCardUntilTheNextTurn) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    engine::GameObject& notice = *f.Profile(0, "Text_NoMove");
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_EQ(notice.GetComponent<engine::TextView>()->text, "No move");
    f.Seat(0).last2DiceValueArray = {6, 6};  // no six: nothing leaves the yard
    f.TouchDice(0);
    f.RunFor(0.4);
    EXPECT_TRUE(notice.activeInHierarchy());
    f.RunFor(0.5);
    ASSERT_EQ(f.TurnId(), 2);
    EXPECT_FALSE(notice.activeSelf()) << "gone when the next seat's turn starts";
    // A token on 10 can move with any value from 1 to 6, so the random throw below cannot end in
    // the notice.
    f.PlaceAll(2, {10, -1, -1, -1});
    f.TouchDice(2);
    f.RunFor(0.4);
    EXPECT_FALSE(f.Profile(2, "Text_NoMove")->activeSelf()) << "a throw that moves shows none";
}

}  // namespace
