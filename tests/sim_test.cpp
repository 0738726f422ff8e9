// The match simulator: its command line, and that a seeded run plays the same throws every time,
// whether the clock jumps or steps at 60 Hz.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim_options.h"
#include "app/sim_runner.h"

namespace {

TEST(SimOptions, BadArgumentsGetAOneLineReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--players", "5"}, "--players must be 2, 3 or 4"},
        {{"--players", "two"}, "--players must be 2, 3 or 4"},
        {{"--matches", "0"}, "--matches must be a whole number of at least 1"},
        {{"--matches", "3x"}, "--matches must be a whole number of at least 1"},
        {{"--mode", "master"}, "--mode must be classic or quick"},
        {{"--seed", "-1"}, "--seed must be a whole number"},
        {{"--policy", "best"}, "--policy must be first, random or computer"},
        {{"--clock", "30hz"}, "--clock must be fast or 60hz"},
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument stray"},
        {{"--seed"}, "--seed needs a value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(sim::ParseOptions(c.args, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SimOptions, ReadsEveryOption) {
    std::string error;
    auto o = sim::ParseOptions({"--matches", "7", "--players", "3", "--mode", "quick", "--seed", "99", "--policy",
                                "computer", "--clock", "60hz", "--log", "x.log"},
                               error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->matches, 7);
    EXPECT_EQ(o->players, 3);
    EXPECT_TRUE(o->quickMode);
    EXPECT_EQ(o->seed, 99u);
    EXPECT_EQ(o->policy, sim::Policy::Computer);
    EXPECT_EQ(o->clocking, sim::Clocking::Hz60);
    EXPECT_EQ(o->logFile, "x.log");
}

std::string ThrowLog(sim::Options o, sim::Summary* summary = nullptr) {
    std::ostringstream log;
    auto s = sim::Run(o, &log);
    if (summary) *summary = s;
    return log.str();
}

TEST(SimRun, SeededRunIsRepeatableAndTheSameAt60HzAsInFastMode) {
    for (bool quick : {false, true}) {
        sim::Options o;
        o.matches = 2;
        o.players = 3;
        o.quickMode = quick;
        o.seed = 5;
        o.policy = sim::Policy::Random;
        sim::Summary summary;
        std::string fast = ThrowLog(o, &summary);
        EXPECT_EQ(fast, ThrowLog(o)) << quick;
        o.clocking = sim::Clocking::Hz60;
        EXPECT_EQ(fast, ThrowLog(o)) << quick;

        EXPECT_EQ(summary.matches, 2);
        EXPECT_GT(summary.throws, 0);
        // Every match ranks each of its seats exactly once, and seat 3 does not play with three.
        for (int rank = 0; rank < 3; ++rank) {
            int seatsAtRank = 0;
            for (int seat = 0; seat < 4; ++seat) seatsAtRank += summary.finishes[seat][rank];
            EXPECT_EQ(seatsAtRank, 2) << quick << rank;
        }
        for (int rank = 0; rank < 4; ++rank) EXPECT_EQ(summary.finishes[3][rank], 0);
    }
}

TEST(SimRun, DifferentSeedsPlayDifferently) {
    sim::Options a;
    a.players = 2;
    sim::Options b = a;
    b.seed = 2;
    EXPECT_NE(ThrowLog(a), ThrowLog(b));
}

}  // namespace
