// The computer's levels on the plain match state: every level moves a token it may move, the
// search throws with the throw rule's own odds, and Medium and Hard find the move that is plainly
// best where the Easy chain need not.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "app/sim_rules.h"
#include "classic/computer_level.h"
#include "classic/computer_search.h"
#include "classic/house_rules.h"
#include "engine/random.h"

namespace {

namespace rules = classic_rules;
using Level = rules::ComputerLevel;
constexpr Level kLevels[] = {Level::Easy, Level::Medium, Level::Hard};

bool Movable(const rules::MatchState& match, int thrown, int token) {
    const rules::TokenIds ids = rules::MovableTokens(match, thrown);
    const std::span<const int> list = ids;
    return std::find(list.begin(), list.end(), token) != list.end();
}

// Whole seeded matches in which every choice of the first seat is asked of every level, also
// under every house rule at once (Teams moves a partner's tokens, Blocks bar moves, Plain dice
// gives third sixes that move nothing).
TEST(ComputerLevels, EveryLevelMovesAMovableToken) {
    struct Case {
        bool quick;
        int players;
        const char* house;
    };
    for (const Case& c : {Case{false, 4, ""}, Case{true, 2, ""}, Case{false, 4, "plain-dice,no-safe,blocks,leave-on-1,teams"}}) {
        rules::HouseRules house;
        std::string error;
        ASSERT_TRUE(rules::ParseRuleList(c.house, house, error)) << error;
        int choices = 0;
        engine::Random random(c.quick ? 41 : 42);
        std::vector<sim::TokenChooser> choosers{[&](const rules::MatchState& match, const rules::TokenIds&, int v) {
            for (Level level : kLevels) {
                const int token = rules::PickToken(level, match, v);
                EXPECT_TRUE(Movable(match, v, token)) << rules::LevelName(level) << " moved token " << token << " " << c.house;
            }
            ++choices;
            return rules::PickToken(Level::Hard, match, v);
        }};
        for (int k = 1; k < c.players; ++k) choosers.push_back(sim::ChooserFor(sim::Policy::Medium, random));
        sim::Summary summary;
        sim::PlayRulesMatch(c.quick, choosers, 1, random, summary, nullptr, house);
        EXPECT_EQ(summary.matches, 1);
        EXPECT_GT(choices, 10) << c.quick << c.players << c.house;
    }
}

// Seats with tokens on their home paths have their home paths open (quick rules).
rules::MatchState Match(int players, bool quick, std::map<int, std::array<int, 4>> positions, int onTurn = 0) {
    rules::MatchState m = rules::NewMatch(players, quick);
    for (auto& [seat, p] : positions) {
        m.seats[static_cast<size_t>(seat)].positions = p;
        if (std::any_of(p.begin(), p.end(), [](int q) { return q > 50; })) m.seats[static_cast<size_t>(seat)].homePathOpen = true;
    }
    m.turnIndex = static_cast<int>(std::find(m.order.begin(), m.order.end(), onTurn) - m.order.begin());
    return m;
}

TEST(ComputerLevels, ASingleMovableTokenIsMovedAndNoneGivesNoToken) {
    const rules::MatchState m = Match(4, false, {{0, {-1, 56, -1, 20}}});
    for (Level level : kLevels) {
        EXPECT_EQ(rules::PickToken(level, m, 3), 3) << rules::LevelName(level);
        EXPECT_EQ(rules::PickToken(level, Match(4, false, {{0, {-1, -1, 56, -1}}}), 4), -1) << rules::LevelName(level);
    }
}

// The position index of `seat`'s token that stands on the ring square where `otherSeat`'s token
// at `otherPosition` stands.
int PositionOn(int seat, int otherSeat, int otherPosition) {
    const int square = board::GlobalSquareOf(rules::SharedTables(), otherSeat, otherPosition);
    for (int p = 0; p <= 50; ++p)
        if (board::GlobalSquareOf(rules::SharedTables(), seat, p) == square) return p;
    return -100;
}

TEST(ComputerLevels, MediumAndHardFindThePlainlyBestMove) {
    struct Case {
        const char* what;
        rules::MatchState match;
        int thrown;
        int best;
    };
    // Seat 2 has three tokens home and the last one four squares from its home path; seat 0's
    // token 1 stands three squares behind it (off the safe squares), token 0 could just walk on.
    const int last = 46;
    const int behind = PositionOn(0, 2, last) - 3;
    // Seat 0's token 2 would land one square in front of seat 1's token (which a throw of 1 then
    // hits); token 0 goes to a square no one can reach.
    const int opponent = 2;  // seat 1's token, on the ring square of seat 0's position...
    const int inFront = PositionOn(0, 1, opponent) + 1;
    const Case cases[] = {
        {"a capture that saves the match", Match(2, false, {{0, {10, behind, -1, -1}}, {2, {56, 56, 56, last}}}), 3, 1},
        {"a finish that wins the match (quick rules)", Match(4, true, {{0, {5, 53, 30, -1}}, {1, {9, -1, -1, -1}}}), 3, 1},
        {"not one square in front of an opponent",
         Match(4, false, {{0, {30, -1, inFront - 5, -1}}, {1, {opponent, -1, -1, -1}}}), 5, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Movable(c.match, c.thrown, c.best)) << c.what;
        for (Level level : {Level::Medium, Level::Hard})
            EXPECT_EQ(rules::PickToken(level, c.match, c.thrown), c.best) << c.what << ", " << rules::LevelName(level);
    }
}

// The odds the search throws with, against the throw rule: a table over remembered throws, and
// the real draws of ThrowFor landing only on faces the search expects, about as often.
// The hindmost token counts its squares walked; only ring tokens are exposed, the more the further
// they walked and the more ring they still have to cross.
TEST(ComputerLevels, HindmostTokenAndExposureOfRingTokens) {
    constexpr double n = 56;
    const struct {
        std::array<int, 4> positions;
        double trailing, exposure;
    } cases[] = {
        {{-1, -1, -1, -1}, 0, 0},
        {{9, 20, 56, 52}, 10 / n, 10 / n * 41 / n + 21 / n * 30 / n},
        {{50, 56, 56, 56}, 51 / n, 0},  // the last ring square: nothing left to cross
        {{53, 54, 56, 51}, 52 / n, 0},  // all on the home path or finished
    };
    for (const auto& c : cases) {
        const rules::SeatFeatures f = rules::FeaturesOf(Match(4, false, {{0, c.positions}}), 0);
        EXPECT_NEAR(f.trailing, c.trailing, 1e-12) << c.positions[0];
        EXPECT_NEAR(f.exposure, c.exposure, 1e-12) << c.positions[0];
    }
}

TEST(ComputerLevels, TheSearchThrowsWithTheThrowRulesOdds) {
    struct Case {
        std::array<int, 2> lastTwo;
        std::array<int, 4> tokens;
        std::array<double, 7> odds;  // faces 1..6
    };
    const double six = 1.0 / 6, five = 1.0 / 5;
    const std::array<int, 4> home{-1, -1, 56, -1}, out{-1, 12, -1, -1};
    const Case cases[] = {
        {{-1, -1}, home, {0, six, six, six, six, six, six}},  // a new match: nothing forced
        {{3, 4}, home, {0, 0, 0, 0, 0, 0, 1}},                // two misses with nothing out: a six
        {{-1, 4}, home, {0, six, six, six, six, six, six}},   // right after a capture or a finish
        {{6, 2}, home, {0, six, six, six, six, six, six}},    // a remembered six blocks the forced six
        {{3, 4}, out, {0, six, six, six, six, six, six}},     // a token out: nothing forced
        {{6, 6}, out, {0, five, five, five, five, five, 0}},  // never a third six
        {{6, 6}, home, {0, five, five, five, five, five, 0}},
    };
    engine::Random random(7);
    for (const Case& c : cases) {
        rules::MatchState m = Match(2, false, {{0, c.tokens}});
        m.seats[0].lastTwo = c.lastTwo;
        const std::array<double, 7> odds = rules::ThrowOdds(m);
        std::array<int, 7> seen{};
        constexpr int kDraws = 6000;
        for (int i = 0; i < kDraws; ++i) {
            rules::MatchState copy = m;
            ++seen[static_cast<size_t>(rules::ThrowFor(copy, random))];
        }
        for (int face = 1; face <= 6; ++face) {
            EXPECT_NEAR(odds[static_cast<size_t>(face)], c.odds[static_cast<size_t>(face)], 1e-12)
                << c.lastTwo[0] << ',' << c.lastTwo[1] << " face " << face;
            EXPECT_NEAR(seen[static_cast<size_t>(face)] / double(kDraws), c.odds[static_cast<size_t>(face)], 0.03)
                << c.lastTwo[0] << ',' << c.lastTwo[1] << " face " << face;
        }
    }
}

// A search whose tree outgrows its budget gives way to the search a throw shorter, down to the
// plain evaluation: the count decides, so the pick is the same on every machine.
TEST(ComputerLevels, AnOversizedSearchFallsBackToAShorterOne) {
    const rules::MatchState m = Match(4, false, {{0, {3, 20, 30, 44}}, {1, {5, 18, 40, -1}}, {2, {7, 9, 33, 50}}, {3, {1, 2, 12, 25}}});
    const rules::EvaluationWeights& w = rules::WeightsFor(false, 4);
    for (int thrown : {2, 6}) {
        EXPECT_EQ(rules::SearchPick(m, thrown, 2, w, 1), rules::SearchPick(m, thrown, 0, w)) << thrown;
        EXPECT_EQ(rules::SearchPick(m, thrown, 2, w, 100000000), rules::SearchPick(m, thrown, 2, w)) << thrown;
    }
}

TEST(ComputerLevels, NamesReadBackAndOthersAreRefused) {
    for (Level level : kLevels) EXPECT_EQ(rules::ParseLevel(rules::LevelName(level)), level);
    EXPECT_EQ(rules::ParseLevel("hard"), Level::Hard);
    EXPECT_FALSE(rules::ParseLevel("expert"));
    EXPECT_FALSE(rules::ParseLevel(""));
}

}  // namespace
