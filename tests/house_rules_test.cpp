// House rules on the pure rules and the plain match state: each option as a table of cases, the
// computer chain under them, and whole matches played on the rules alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "classic/classic_match.h"
#include "engine/random.h"

namespace {

namespace rules = classic_rules;
using rules::HouseRules;
using rules::MatchState;
using rules::Next;

HouseRules With(bool HouseRules::*flag, bool HouseRules::*other = nullptr) {
    HouseRules house;
    house.*flag = true;
    if (other) house.*other = true;
    return house;
}
const HouseRules kOff{};
const HouseRules kPlainDice = With(&HouseRules::plainDice);
const HouseRules kNoSafe = With(&HouseRules::noSafeSquares);
const HouseRules kBlocks = With(&HouseRules::blocks);
const HouseRules kLeaveOnOne = With(&HouseRules::leaveOnOne);
const HouseRules kTeams = With(&HouseRules::teams);
const HouseRules kBlocksAndTeams = With(&HouseRules::blocks, &HouseRules::teams);

struct Placed {
    int seat, token, position;
};

// A classic four-seat match with the listed tokens placed (all others in their yards) and `turn`
// on turn. Seat s's ring position p is global square (13 s + p) mod 52.
MatchState Board(const HouseRules& house, std::initializer_list<Placed> tokens, int turn = 0) {
    MatchState m = rules::NewMatch(4, false, house);
    for (const Placed& p : tokens) m.seats[static_cast<size_t>(p.seat)].positions[static_cast<size_t>(p.token)] = p.position;
    m.turnIndex = turn;
    return m;
}

std::vector<int> Ids(const rules::TokenIds& ids) {
    const std::span<const int> s = ids;
    return {s.begin(), s.end()};
}

// ---- the dice ----

TEST(HouseDice, PlainDiceThrowsEveryFaceAndEndsTheTurnOnAThirdSix) {
    const struct {
        std::array<int, 2> lastTwo;
        bool nothingToMove;
        HouseRules house;
        int low, high;
    } ranges[] = {
        {{6, 6}, false, kOff, 1, 5},       // the plain rule: never a third six
        {{6, 6}, false, kPlainDice, 1, 6},
        {{2, 3}, true, kOff, 6, 6},        // the plain rule: a six after two empty throws
        {{2, 3}, true, kPlainDice, 1, 6},
        {{-1, -1}, true, kPlainDice, 1, 6},
    };
    for (const auto& c : ranges) {
        const rules::ThrowFaces faces = rules::ThrowRange(c.lastTwo, c.nothingToMove, c.house);
        EXPECT_EQ(faces.low, c.low) << c.lastTwo[0] << "," << c.lastTwo[1];
        EXPECT_EQ(faces.high, c.high) << c.lastTwo[0] << "," << c.lastTwo[1];
    }
    const struct {
        std::array<int, 2> lastTwo;
        int thrown;
        HouseRules house;
        bool third;
    } sixes[] = {
        {{6, 6}, 6, kPlainDice, true},
        {{6, 6}, 5, kPlainDice, false},
        {{-1, 6}, 6, kPlainDice, false},  // a capture or a finish started the count again
        {{6, 6}, 6, kOff, false},
    };
    for (const auto& c : sixes) EXPECT_EQ(rules::IsThirdSix(c.lastTwo, c.thrown, c.house), c.third) << c.thrown;
}

TEST(HouseDice, AThirdSixMovesNothingPassesTheTurnAndTheFirstTwoMovesStand) {
    // Seat 0 has moved with two sixes (its token at 12); the third throw is found by seed.
    for (std::uint64_t seed = 1;; ++seed) {
        MatchState m = Board(kPlainDice, {{0, 0, 12}});
        m.seats[0].lastTwo = {6, 6};
        engine::Random random(seed);
        if (rules::ThrowFor(m, random) != 6) continue;
        EXPECT_TRUE(m.thirdSix);
        EXPECT_TRUE(rules::MovableTokens(m, 6).size == 0);
        EXPECT_EQ(rules::AfterNoMove(m, 6), Next::ChangeTurn);
        rules::AdvanceTurn(m, Next::ThrowAgain);  // even a caller that reads the plain rule passes the turn
        EXPECT_EQ(m.SeatOnTurn(), 1);
        EXPECT_FALSE(m.thirdSix);
        EXPECT_EQ(m.seats[0].positions[0], 12);
        break;
    }
    MatchState plain = Board(kOff, {{0, 0, 12}});
    EXPECT_EQ(rules::AfterNoMove(plain, 6), Next::ThrowAgain);
}

// ---- which tokens may move ----

struct MovableCase {
    const char* name;
    HouseRules house;
    std::vector<Placed> tokens;
    int thrown;
    std::vector<int> movable;
    bool thirdSix = false;
};

class HouseMovable : public ::testing::TestWithParam<MovableCase> {};

TEST_P(HouseMovable, OnlyTheTokensTheRulesLetGo) {
    const MovableCase& c = GetParam();
    MatchState m = rules::NewMatch(4, false, c.house);
    for (const Placed& p : c.tokens) m.seats[static_cast<size_t>(p.seat)].positions[static_cast<size_t>(p.token)] = p.position;
    m.thirdSix = c.thirdSix;
    EXPECT_EQ(Ids(rules::MovableTokens(m, c.thrown)), c.movable) << c.name;
}

// Seat 1's pair at its position 0 is global square 13, which seat 0 reaches at its position 13.
INSTANTIATE_TEST_SUITE_P(
    Table, HouseMovable,
    ::testing::Values(
        MovableCase{"blocks: an opponent's pair ahead stops a token passing", kBlocks, {{0, 0, 10}, {1, 0, 0}, {1, 1, 0}}, 5, {}},
        MovableCase{"blocks: nor may it land on the pair", kBlocks, {{0, 0, 10}, {1, 0, 0}, {1, 1, 0}}, 3, {}},
        MovableCase{"blocks: short of the pair it moves", kBlocks, {{0, 0, 10}, {1, 0, 0}, {1, 1, 0}}, 2, {0}},
        MovableCase{"blocks: a single token is no block", kBlocks, {{0, 0, 10}, {1, 0, 0}}, 5, {0}},
        MovableCase{"blocks off: the pair is passed", kOff, {{0, 0, 10}, {1, 0, 0}, {1, 1, 0}}, 5, {0}},
        MovableCase{"blocks: the seat's own pair is passed and joined",
                    kBlocks, {{0, 0, 10}, {0, 1, 12}, {0, 2, 12}}, 2, {0, 1, 2}},
        MovableCase{"blocks: another token stops only the one whose steps meet the pair",
                    kBlocks, {{0, 0, 10}, {0, 1, 20}, {1, 0, 0}, {1, 1, 0}}, 5, {1}},
        MovableCase{"blocks: a pair on the start square keeps the yard shut",
                    kBlocks, {{1, 0, 39}, {1, 1, 39}}, 6, {}},
        MovableCase{"blocks with teams: the partner's pair is passed",
                    kBlocksAndTeams, {{0, 0, 10}, {2, 0, 39}, {2, 1, 39}}, 5, {0}},
        MovableCase{"blocks with teams: an opponent's pair still stops", kBlocksAndTeams,
                    {{0, 0, 10}, {1, 0, 0}, {1, 1, 0}}, 5, {}},
        MovableCase{"leave on a 1: a 1 brings any yard token out", kLeaveOnOne, {}, 1, {0, 1, 2, 3}},
        MovableCase{"leave on a 1 off: a 1 leaves the yard shut", kOff, {}, 1, {}},
        MovableCase{"leave on a 1: other throws still need the six", kLeaveOnOne, {}, 2, {}},
        MovableCase{"plain dice: a third six moves nothing", kPlainDice, {{0, 0, 10}}, 6, {}, true}));

// Seat 3's pair at its position 11 stands on square 50, the last ring square before seat 0's home
// path: a token passing it is stopped, one already past it walks on in its own home path.
TEST(HouseMovable, ABlockStandsOnTheRingOnly) {
    MatchState m = Board(kBlocks, {{0, 0, 48}, {3, 0, 11}, {3, 1, 11}});
    EXPECT_EQ(Ids(rules::MovableTokens(m, 5)), std::vector<int>{}) << "48 -> 53 passes square 50";
    m = Board(kBlocks, {{0, 0, 50}, {3, 0, 11}, {3, 1, 11}});
    EXPECT_EQ(Ids(rules::MovableTokens(m, 5)), std::vector<int>{0}) << "from square 50 into the home path";
}

// ---- captures ----

TEST(HouseCaptures, SafeSquaresAndPartnersFollowTheOptions) {
    const struct {
        const char* name;
        HouseRules house;
        int from, thrown;  // seat 0's token
        Placed target;     // the other seat's token where it lands
        int captures;
    } cases[] = {
        {"a start square protects", kOff, 10, 3, {1, 0, 0}, 0},
        {"no safe squares: the start square protects nobody", kNoSafe, 10, 3, {1, 0, 0}, 1},
        {"a star protects", kOff, 16, 5, {1, 0, 8}, 0},
        {"no safe squares: nor does a star", kNoSafe, 16, 5, {1, 0, 8}, 1},
        {"an opponent on a plain square is captured", kOff, 10, 5, {2, 0, 41}, 1},
        {"teams: the partner shares the square", kTeams, 10, 5, {2, 0, 41}, 0},
        {"teams: an opponent is captured", kTeams, 10, 5, {1, 0, 2}, 1},
    };
    for (const auto& c : cases) {
        MatchState m = Board(c.house, {{0, 0, c.from}, c.target});
        ASSERT_EQ(board::GlobalSquareOf(rules::SharedTables(), 0, c.from + c.thrown),
                  board::GlobalSquareOf(rules::SharedTables(), c.target.seat, c.target.position))
            << c.name << ": the case must land on its target";
        const rules::MoveResult r = rules::ApplyMove(m, 0, c.thrown);
        EXPECT_EQ(r.captures, c.captures) << c.name;
        EXPECT_EQ(m.seats[static_cast<size_t>(c.target.seat)].positions[0], c.captures ? rules::kStart : c.target.position) << c.name;
    }
}

// ---- teams ----

TEST(HouseTeams, ASeatHomeThrowsAndMovesForItsPartner) {
    MatchState m = Board(kTeams, {{0, 0, 56}, {0, 1, 56}, {0, 2, 56}, {0, 3, 56}});
    EXPECT_EQ(rules::MovingSeat(m), 2);
    // The partner has nothing on the board: after two empty throws the plain rule gives a six.
    m.seats[0].lastTwo = {2, 3};
    engine::Random random(1);
    EXPECT_EQ(rules::ThrowFor(m, random), 6);
    EXPECT_EQ(Ids(rules::MovableTokens(m, 6)), (std::vector<int>{0, 1, 2, 3}));
    rules::ApplyMove(m, 1, 6);
    EXPECT_EQ(m.seats[2].positions[1], 0) << "the partner's token left its yard";
    EXPECT_EQ(m.SeatOnTurn(), 0);

    MatchState plain = Board(kOff, {{0, 0, 56}, {0, 1, 56}, {0, 2, 56}, {0, 3, 56}});
    EXPECT_EQ(rules::MovingSeat(plain), 0);
    EXPECT_FALSE(rules::NewMatch(3, false, kTeams).house.teams) << "two against two needs four seats";
}

TEST(HouseTeams, ThePairWinsWhenAllEightAreHomeAndRanksFirst) {
    // Seat 0 is home (and ranked); seat 2 brings its last token home: the pair wins at once.
    MatchState m = Board(kTeams, {{0, 0, 56}, {0, 1, 56}, {0, 2, 56}, {0, 3, 56},
                                  {2, 0, 56}, {2, 1, 56}, {2, 2, 56}, {2, 3, 53}, {3, 0, 56}, {3, 1, 56}, {3, 2, 56}, {3, 3, 56}},
                       2);
    m.winners = {3, 0};  // seat 3 was home before seat 0
    const rules::MoveResult r = rules::ApplyMove(m, 3, 3);
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.next, Next::SeatWon);
    rules::AdvanceTurn(m, r.next);
    EXPECT_TRUE(m.Over());
    EXPECT_EQ(m.winners, (std::vector<int>{0, 2, 3, 1}));

    // A seat home whose partner is not: another throw, the match goes on.
    MatchState half = Board(kTeams, {{1, 0, 56}, {1, 1, 56}, {1, 2, 56}, {1, 3, 55}}, 1);
    const rules::MoveResult r2 = rules::ApplyMove(half, 3, 1);
    EXPECT_FALSE(r2.won);
    EXPECT_EQ(r2.next, Next::ThrowAgain);
    EXPECT_EQ(half.winners, std::vector<int>{1});
    EXPECT_EQ(rules::MovingSeat(half), 3);
}

TEST(HouseTeams, FinishingOrderPutsThePairFirst) {
    const struct {
        std::vector<int> winners;
        int winner;
        std::vector<int> order, ranked;
    } cases[] = {
        {{}, 2, {0, 1, 2, 3}, {2, 0, 1, 3}},
        {{0}, 2, {0, 1, 2, 3}, {0, 2, 1, 3}},
        {{3, 0}, 2, {0, 1, 2, 3}, {0, 2, 3, 1}},
        {{1}, 3, {0, 1, 2, 3}, {1, 3, 0, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(rules::TeamFinishingOrder(c.winners, c.winner, c.order), c.ranked);
}

// ---- the computer chain ----

TEST(HouseComputer, ItsPreferencesSkipWhatTheRulesMakeMeaningless) {
    const struct {
        const char* name;
        HouseRules house;
        std::vector<Placed> tokens;
        int thrown;
        int pick;
    } cases[] = {
        // Token 1 in the yard: a 1 brings it out under Leave on a 1, else the lowest id moves.
        {"leave on a 1: leaving the yard first", kLeaveOnOne, {{0, 0, 10}}, 1, 1},
        {"leave on a 1 off", kOff, {{0, 0, 10}, {0, 1, 30}}, 1, 0},
        // Token 1 reaches star square 8.
        {"a star is worth reaching", kOff, {{0, 0, 11}, {0, 1, 5}}, 3, 1},
        {"no safe squares: a star is worth nothing", kNoSafe, {{0, 0, 11}, {0, 1, 5}}, 3, 0},
        // Token 1 joins token 2 on square 22, making a block.
        {"blocks: joining its own token", kBlocks, {{0, 0, 10}, {0, 1, 20}, {0, 2, 22}}, 2, 1},
        {"blocks off: the lowest id", kOff, {{0, 0, 10}, {0, 1, 20}, {0, 2, 22}}, 2, 0},
        // Token 1 lands where seat 2's token stands (square 15).
        {"hitting an opponent", kOff, {{0, 0, 20}, {0, 1, 10}, {2, 0, 41}}, 5, 1},
        {"teams: the partner is no target", kTeams, {{0, 0, 20}, {0, 1, 10}, {2, 0, 41}}, 5, 0},
    };
    for (const auto& c : cases) {
        MatchState m = rules::NewMatch(4, false, c.house);
        for (const Placed& p : c.tokens) m.seats[static_cast<size_t>(p.seat)].positions[static_cast<size_t>(p.token)] = p.position;
        const rules::TokenIds movable = rules::MovableTokens(m, c.thrown);
        EXPECT_EQ(rules::ComputerPick(m, movable, c.thrown), c.pick) << c.name;
    }
}

// Whole matches on the rules alone, every seat the computer: each pick is a movable token, every
// match ends, and the finishing order ranks every seat once (under Teams the pairs together).
TEST(HouseComputer, WholeMatchesUnderEveryOptionEndWithLegalPicks) {
    const HouseRules all{true, true, true, true, true};
    for (const HouseRules& house : {kPlainDice, kNoSafe, kBlocks, kLeaveOnOne, kTeams, all})
        for (bool quick : {false, true})
            for (std::uint64_t seed = 1; seed <= 6; ++seed) {
                const std::string what = rules::RuleList(house) + (quick ? " quick" : " classic") + " seed " + std::to_string(seed);
                engine::Random random(seed);
                MatchState m = rules::NewMatch(4, quick, house);
                long throws = 0;
                while (!m.Over() && ++throws < 20000) {
                    const int v = rules::ThrowFor(m, random);
                    const rules::TokenIds movable = rules::MovableTokens(m, v);
                    if (movable.size == 0) {
                        rules::AdvanceTurn(m, rules::AfterNoMove(m, v));
                        continue;
                    }
                    const int pick = rules::ComputerPick(m, movable, v);
                    const std::vector<int> ids = Ids(movable);
                    ASSERT_NE(std::find(ids.begin(), ids.end(), pick), ids.end()) << what;
                    rules::AdvanceTurn(m, rules::ApplyMove(m, pick, v).next);
                }
                ASSERT_TRUE(m.Over()) << what;
                EXPECT_EQ(std::set<int>(m.winners.begin(), m.winners.end()).size(), 4u) << what;
                ASSERT_EQ(m.winners.size(), 4u) << what;
                if (house.teams) EXPECT_EQ(m.winners[1], rules::PartnerOf(m.winners[0])) << what;
            }
}

// ---- names ----

TEST(HouseNames, ListsReadBackAndUnknownNamesAreRefused) {
    HouseRules house;
    std::string error;
    ASSERT_TRUE(rules::ParseRuleList("teams,plain-dice", house, error));
    EXPECT_EQ(rules::RuleList(house), "plain-dice,teams");
    ASSERT_TRUE(rules::ParseRuleList("plain-dice,no-safe,blocks,leave-on-1,teams", house, error));
    EXPECT_EQ(house, (HouseRules{true, true, true, true, true}));
    ASSERT_TRUE(rules::ParseRuleList("none", house, error));
    EXPECT_EQ(house, HouseRules{});
    EXPECT_FALSE(rules::ParseRuleList("blocks,doubles", house, error));
    EXPECT_NE(error.find("\"doubles\""), std::string::npos) << error;
    EXPECT_FALSE(rules::ParseRuleList("blocks,", house, error)) << "an empty name is no rule";
    EXPECT_EQ(rules::SpeedFromName("instant"), rules::TurnSpeed::Instant);
    EXPECT_FALSE(rules::SpeedFromName("slow").has_value());
}

}  // namespace
