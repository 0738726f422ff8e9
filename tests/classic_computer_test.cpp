// The computer player: when it throws, and which token it picks by its fixed chain of preferences.
#include "classic_fixture.h"

namespace {

struct ChoiceCase {
    const char* name;
    Rules rules;
    std::vector<int> mine;  // the computer seat's (seat 1) four position indices
    int value;
    std::vector<std::pair<int, int>> opponents;  // (seat, position index) of opponents' token 0
    int chosen;
    bool opponentsFinished = false;  // the opponents' other tokens: finished, else in their yards
};

class ComputerChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ComputerChoiceTest, PicksTheFirstTokenOfTheFirstStepThatFindsOne) {
    const ChoiceCase& c = GetParam();
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_COMPUTER_PLAYER, c.rules, 0});
    f.GiveTurnTo(1);
    f.manager().CancelPendingTurnActions();  // the throw is set by hand
    f.PlaceAll(1, c.mine);
    if (c.opponentsFinished)
        for (int seat : {0, 2, 3}) f.PlaceAll(seat, {56, 56, 56, 56});
    for (auto [seat, index] : c.opponents) f.Place(seat, 0, index);
    f.Throw(c.value);
    int moved = -1;
    for (int t = 0; t < 4; ++t)
        if (f.Token(1, t).currentPositionIndex != c.mine[static_cast<size_t>(t)]) moved = t;
    EXPECT_EQ(moved, c.chosen) << c.name;
    EXPECT_TRUE(f.OfferedTokens(1).empty()) << "a computer is never offered tokens";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComputerChoiceTest,
    ::testing::Values(
        // Seat 1's ring index i is global square (13 + i) mod 52.
        ChoiceCase{"leaving the yard comes before hitting", Rules::CLASSIC_MODE, {20, 56, -1, 56}, 6, {{3, 0}}, 2},
        ChoiceCase{"all movable on one position: the lowest id", Rules::CLASSIC_MODE, {56, -1, 56, -1}, 6, {}, 1},
        ChoiceCase{"hitting comes before a safe square", Rules::CLASSIC_MODE, {4, 10, 56, 56}, 4, {{2, 1}}, 1},
        ChoiceCase{"an opponent on a safe square counts as a hit", Rules::CLASSIC_MODE, {4, 17, 56, 56}, 4, {{0, 34}}, 1},
        ChoiceCase{"own tokens on the sum square are no hit", Rules::CLASSIC_MODE, {4, 10, 14, 56}, 4, {}, 0},
        ChoiceCase{"finishing comes before a safe square", Rules::CLASSIC_MODE, {5, 56, 53, 56}, 3, {}, 2},
        ChoiceCase{"near home: above 44 and a sum above 50", Rules::CLASSIC_MODE, {10, 56, 56, 52}, 2, {}, 3},
        ChoiceCase{"nothing fits: the lowest id", Rules::CLASSIC_MODE, {56, 45, 30, 56}, 5, {}, 1},
        ChoiceCase{"round the ring, a sum of -1 meets opponents in their yards", Rules::QUICK_MODE, {10, -2, 56, 56}, 1, {}, 1},
        ChoiceCase{"round the ring with every opponent out: the lowest id", Rules::QUICK_MODE, {10, -2, 56, 56}, 1,
                   {{0, 30}, {2, 30}, {3, 30}}, 0, true},
        ChoiceCase{"the sum counts, not the square reached", Rules::QUICK_MODE, {10, 47, 56, 56}, 6, {}, 1},
        // Step against step: the token of the later step has the lower id, so only the order decides.
        ChoiceCase{"hitting comes before finishing", Rules::CLASSIC_MODE, {53, 11, 56, 56}, 3, {{2, 1}}, 1},
        ChoiceCase{"hitting comes before near home", Rules::CLASSIC_MODE, {52, 12, 56, 56}, 2, {{2, 1}}, 1},
        ChoiceCase{"finishing comes before near home", Rules::CLASSIC_MODE, {50, 53, 56, 56}, 3, {}, 1},
        ChoiceCase{"a safe square comes before near home", Rules::CLASSIC_MODE, {49, 6, 56, 56}, 2, {}, 1}));

TEST(ComputerChoice, ItsPickStartsAnOrdinaryMove) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_COMPUTER_PLAYER, Rules::QUICK_MODE, 0});
    f.GiveTurnTo(1);
    f.manager().CancelPendingTurnActions();
    f.PlaceAll(1, {10, 47, 56, 56});
    f.Throw(6);
    EXPECT_EQ(f.Token(1, 1).currentPositionIndex, 1) << "judged by its sum 53, it still goes round the ring";
}

TEST(ComputerDice, ThrowsPointThreeSecondsAfterEveryTurnItIsGiven) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_COMPUTER_PLAYER, Rules::CLASSIC_MODE, 0});
    f.Seat(2).last2DiceValueArray = {3, 4};  // its first throw is a forced six
    f.Seat(0).last2DiceValueArray = {6, 6};
    f.TouchDice(0);
    f.RunFor(0.9);
    ASSERT_EQ(f.TurnId(), 2);
    const double given = f.Now();
    f.RunUntil(given + 0.3);
    EXPECT_EQ(f.Heard("rollDice"), 2);
    EXPECT_EQ(OfflineDiceHandler::diceValue, 6);
    f.RunUntil(given + 0.3 + 0.4 + 0.4);  // roll, then one step out of the yard
    EXPECT_EQ(f.Token(2, 0).currentPositionIndex, 0);
    f.RunUntil(given + 1.1 + 0.29);
    EXPECT_EQ(f.Heard("rollDice"), 2);
    f.RunUntil(given + 1.1 + 0.3);
    EXPECT_EQ(f.Heard("rollDice"), 3) << "the six gave the computer another throw";
}

}  // namespace
