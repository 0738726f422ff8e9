// The seat dice: the value rules with their memory, the roll, and when the dice answers a touch.
#include <set>

#include "classic_fixture.h"

namespace {

// One row of the value rules. The memory holds the last two throws, older first: each draw moves
// the second entry to the front and puts the new value behind it, so {3, 4} followed by a 6
// becomes {4, 6}.
struct DiceRuleCase {
    const char* name;
    std::array<int, 2> memory;
    std::vector<int> tokens;  // seat 0's four position indices
    int low, high;            // the value lies in [low, high]
};

class DiceRuleTest : public ::testing::TestWithParam<DiceRuleCase> {};

TEST_P(DiceRuleTest, ValueFollowsTheMemoryAndTheTokens) {
    const DiceRuleCase& c = GetParam();
    std::set<int> seen;
    // Each seed starts a fresh match with the row's own memory and tokens, so no draw inherits the
    // memory of another. The seeds are fixed, which makes the result repeatable.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        ClassicFixture f(seed);
        f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::QUICK_MODE, 0});
        f.PlaceAll(0, c.tokens);
        f.Seat(0).last2DiceValueArray = c.memory;
        f.Seat(0).dice()->TakeDicisionToGetDiceValueForOffline();
        const int v = OfflineDiceHandler::diceValue;
        ASSERT_GE(v, c.low) << c.name;
        ASSERT_LE(v, c.high) << c.name;
        EXPECT_EQ(f.Seat(0).last2DiceValueArray, (std::array<int, 2>{c.memory[1], v}));
        seen.insert(v);
    }
    // A drawn value takes every value of its range; a forced one only the one.
    EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << c.name;
}

// A six is forced when both remembered throws are real non-sixes and no token stands between the
// yard and the final square: {3, 4} with {56, 56, 56, -1} gives 6, while one token on 55 leaves 1
// to 6 open. Two remembered sixes bar a third, with tokens out or not.
INSTANTIATE_TEST_SUITE_P(
    Table, DiceRuleTest,
    ::testing::Values(DiceRuleCase{"two sixes: no third", {6, 6}, {-1, -1, -1, -1}, 1, 5},
                      DiceRuleCase{"two sixes with tokens out", {6, 6}, {10, -1, -1, -1}, 1, 5},
                      DiceRuleCase{"all in the yard after two throws", {3, 4}, {-1, -1, -1, -1}, 6, 6},
                      DiceRuleCase{"yard and finished count alike", {3, 4}, {56, 56, 56, -1}, 6, 6},
                      DiceRuleCase{"second throw of the match", {-1, 4}, {-1, -1, -1, -1}, 1, 6},
                      DiceRuleCase{"an older six blocks the force", {6, 2}, {-1, -1, -1, -1}, 1, 6},
                      DiceRuleCase{"a newer six blocks the force", {2, 6}, {-1, -1, -1, -1}, 1, 6},
                      DiceRuleCase{"a token round the ring", {3, 4}, {-2, -1, -1, -1}, 1, 6},
                      DiceRuleCase{"a token on the home path", {3, 4}, {55, -1, -1, -1}, 1, 6}));

// Long runs of throws with nothing to move: never three sixes, and the third non-six is a six.
TEST(DiceRules, LongRunsNeverShowThreeSixesAndForceTheSix) {
    // The first set keeps every token in the yard, so the forced six applies. The second has a
    // token on the ring, which lifts the force but keeps the bar on a third six.
    for (std::vector<int> tokens : {std::vector<int>{-1, -1, -1, -1}, std::vector<int>{20, -1, 56, -1}}) {
        ClassicFixture f(99);
        f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        f.PlaceAll(0, tokens);
        const bool nothingOut = tokens[0] == -1;
        std::vector<int> values;
        for (int i = 0; i < 3000; ++i) {
            f.Seat(0).dice()->TakeDicisionToGetDiceValueForOffline();
            values.push_back(OfflineDiceHandler::diceValue);
        }
        // A window of three real throws slides over the run. With nothing out, 3, 4 must be
        // followed by a 6; the next window, 4, 6, x, is free because it already holds a six.
        for (size_t i = 2; i < values.size(); ++i) {
            ASSERT_FALSE(values[i - 2] == 6 && values[i - 1] == 6 && values[i] == 6) << "three sixes at " << i;
            if (nothingOut && values[i - 2] != 6 && values[i - 1] != 6) {
                ASSERT_EQ(values[i], 6) << i;
            }
        }
    }
}

TEST(DiceRoll, ATouchRollsForPointFourSecondsAndShowsTheUsedFace) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.Seat(0).last2DiceValueArray = {6, 6};  // the value will not be a six: nothing can move
    OfflineDiceHandler& dice = *f.Seat(0).dice();
    engine::GameObject& face = dice.diceSprite->gameObject();
    const GlobalStorage& storage = *GlobalStorage::instance;

    const double t0 = f.Now();
    ASSERT_EQ(f.TouchDice(0).collider, f.Seat(0).diceObject());
    // The value is settled by the touch, before the animation has run, so it can be kept here and
    // compared with the face shown 0.4 s later.
    const int v = OfflineDiceHandler::diceValue;
    EXPECT_FALSE(dice.touchable()) << "no second throw";
    EXPECT_FALSE(f.Seat(0).myTurnIndicatorArrowObj->activeSelf());
    EXPECT_EQ(f.Heard("rollDice"), 1);
    EXPECT_EQ(dice.diceSprite->sprite, storage.diceAnimSprites[0]);

    // Four frames growing, four shrinking, 0.05 s each.
    f.RunUntil(t0 + 0.175);
    // Frame n starts at n x 0.05 s, so 0.175 s lies in the middle of frame 3 and clock rounding
    // cannot pick a neighbour. The growth is complete on this frame and undone by frame 7.
    EXPECT_EQ(dice.diceSprite->sprite, storage.diceAnimSprites[3]);
    EXPECT_NEAR(face.localScale.x, OfflineDiceHandler::kRestScale + 0.08f, 1e-5);
    EXPECT_EQ(f.TouchDice(0).collider, nullptr) << "the dice does not answer while rolling";
    dice.DiceTapped();  // nor does a direct call start a second roll
    EXPECT_EQ(f.Heard("rollDice"), 1);
    f.RunUntil(t0 + 0.375);
    EXPECT_EQ(dice.diceSprite->sprite, storage.diceAnimSprites[7]);
    EXPECT_NEAR(face.localScale.x, OfflineDiceHandler::kRestScale, 1e-5);
    EXPECT_FALSE(f.manager().IsInvoking("ChangeTurn"));

    f.RunUntil(t0 + 0.4);
    EXPECT_EQ(dice.diceSprite->sprite, storage.diceNormalSprites[static_cast<size_t>(v - 1)]);
    EXPECT_NEAR(face.localScale.x, OfflineDiceHandler::kRestScale, 1e-6);
    EXPECT_FLOAT_EQ(dice.diceSprite->color.a, 0.5f);
    EXPECT_TRUE(f.manager().IsInvoking("ChangeTurn")) << "nothing could move: the turn passes";
    // The roll takes 0.4 s and the turn passes 0.5 s later, so seat 0 still holds it at 0.89 s and
    // seat 2 has it at 0.9 s. A match for two uses seats 0 and 2.
    f.RunUntil(t0 + 0.9 - 0.01);
    EXPECT_EQ(f.TurnId(), 0);
    f.RunUntil(t0 + 0.9);
    EXPECT_EQ(f.TurnId(), 2);
    EXPECT_FALSE(f.Seat(0).diceObject()->activeSelf());
    EXPECT_EQ(f.Seat(2).dice()->diceSprite->color, engine::Color::White());
    EXPECT_TRUE(f.Seat(2).dice()->touchable());
}

TEST(DiceRoll, AForcedSixTakesTheFirstTokenOutAtTheEndOfTheRoll) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    // Two non-sixes and four tokens in the yard force a six. The four share one position, so they
    // count as a single choice and the lowest id moves without an offer.
    f.Seat(0).last2DiceValueArray = {3, 4};
    const double t0 = f.Now();
    f.TouchDice(0);
    EXPECT_EQ(OfflineDiceHandler::diceValue, 6);
    f.RunUntil(t0 + 0.39);
    EXPECT_EQ(f.Token(0, 0).currentPositionIndex, -1);
    f.RunUntil(t0 + 0.4);
    EXPECT_EQ(f.Token(0, 0).currentPositionIndex, 0) << "a single choice moves by itself";
    EXPECT_TRUE(f.OfferedTokens(0).empty());
    EXPECT_FLOAT_EQ(f.Seat(0).dice()->diceSprite->color.a, 0.5f) << "the throw is used";
    f.RunUntil(t0 + 0.8);  // out of the yard in 0.4 s; the six throws again
    EXPECT_EQ(f.TurnId(), 0);
    EXPECT_EQ(f.Seat(0).dice()->diceSprite->color, engine::Color::White()) << "the extra throw shows a fresh dice";
    EXPECT_TRUE(f.Seat(0).dice()->touchable());
}

TEST(DiceRoll, NothingOnTheBoardAnswersWhileAPanelIsOpen) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    engine::GameObject& quitPanel = f.scene.CreateRoot("QuitPanel");
    StackManager::instance->Push(&quitPanel);

    EXPECT_EQ(f.TouchDice(0).collider, f.Seat(0).diceObject());
    EXPECT_EQ(f.Heard("rollDice"), 0) << "the touch reached the dice but the open panel stops it";
    EXPECT_TRUE(f.Seat(0).dice()->touchable());

    StackManager::instance->ClosePopUp();
    f.TouchDice(0);
    EXPECT_EQ(f.Heard("rollDice"), 1);

    // The same guard holds for offered tokens.
    f.Settle();
    // The random roll above may have passed the turn or brought a token out. Giving the dice back
    // to seat 0 and placing all its tokens makes the rest independent of that value.
    f.GiveTurnTo(0);
    f.PlaceAll(0, {10, 20, -1, -1});
    f.Throw(4);
    ASSERT_EQ(f.OfferedTokens(0), (std::vector<int>{0, 1}));
    StackManager::instance->Push(&quitPanel);
    f.TouchToken(0, 1);
    EXPECT_EQ(f.Token(0, 1).currentPositionIndex, 20);
    StackManager::instance->ClosePopUp();
    f.TouchToken(0, 1);
    EXPECT_EQ(f.Token(0, 1).currentPositionIndex, 24);
}

// The entry skips both the draw and the roll, so the memory, the sound count and the touchable
// dice stay as they were. The token check still runs: a 6 with all tokens in the yard puts token 0
// on index 0 at once.
TEST(DiceRoll, TheTestEntryOnlySetsTheValueAndChecksTheTokens) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.Seat(0).last2DiceValueArray = {2, 3};
    f.Seat(0).dice()->DiceButtonForTesting(6);
    EXPECT_EQ(OfflineDiceHandler::diceValue, 6);
    EXPECT_EQ(f.Seat(0).last2DiceValueArray, (std::array<int, 2>{2, 3}));
    EXPECT_EQ(f.Heard("rollDice"), 0);
    EXPECT_TRUE(f.Seat(0).dice()->touchable());
    EXPECT_TRUE(f.Seat(0).myTurnIndicatorArrowObj->activeSelf());
    EXPECT_EQ(f.Token(0, 0).currentPositionIndex, 0);
}

}  // namespace
