// The match simulator: its command line, and that a seeded run plays the same throws every time,
// whether the clock jumps or steps at 60 Hz.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim_options.h"
#include "app/sim_runner.h"

namespace {

// Checks the simulator from its argument list to its results. The first tests give ParseOptions
// good and bad arguments and read back the error text, the options and the policy of each seat.
// The later ones build Options by hand, pass them to sim::Run, mostly by way of ThrowLog, and
// compare complete logs or the counts in the Summary. No log is kept on disk: one run serves as
// the reference for the next, with the clock, engine, thread count or seed changed between them.
TEST(SimOptions, BadArgumentsGetAOneLineReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Without --players there are 4 seats, so a list of three names is refused for its length.
    // That check comes before the scene's rule on levels: hard,hard,medium breaks both and gets
    // the message about seats. Without --engine the scene is used, which is why --threads 4 alone
    // is refused.
    const Case cases[] = {
        {{"--players", "5"}, "--players must be 2, 3 or 4"},
        {{"--players", "two"}, "--players must be 2, 3 or 4"},
        {{"--matches", "0"}, "--matches must be a whole number of at least 1"},
        {{"--matches", "3x"}, "--matches must be a whole number of at least 1"},
        {{"--mode", "master"}, "--mode must be classic or quick"},
        {{"--seed", "-1"}, "--seed must be a whole number"},
        {{"--policy", "best"}, "--policy must be first, random, computer, easy, medium or hard, or one of them per seat separated by commas"},
        {{"--policy", "hard,,computer"}, "--policy must be first, random, computer, easy, medium or hard, or one of them per seat separated by commas"},
        {{"--policy", "hard,computer,computer", "--engine", "rules"}, "--policy names 3 seats for 4 players"},
        {{"--policy", "hard,random", "--players", "2"}, "--engine scene plays every seat after the first at one computer level (computer, medium or hard)"},
        {{"--policy", "hard,hard,medium"}, "--policy names 3 seats for 4 players"},
        {{"--policy", "first,hard,medium", "--players", "3"}, "--engine scene plays every seat after the first at one computer level (computer, medium or hard)"},
        {{"--clock", "30hz"}, "--clock must be fast or 60hz"},
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument stray"},
        {{"--seed"}, "--seed needs a value"},
        {{"--log", ""}, "--log needs a file name"},
        {{"--engine", "fast"}, "--engine must be scene or rules"},
        {{"--threads", "0"}, "--threads must be a whole number from 1 to 256"},
        {{"--threads", "x"}, "--threads must be a whole number from 1 to 256"},
        {{"--threads", "4"}, "--threads above 1 needs --engine rules"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps a message from an earlier case from passing for this
        // one. A refusal gives an empty result and leaves the reason here.
        std::string error;
        EXPECT_FALSE(sim::ParseOptions(c.args, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SimOptions, ReadsEveryOption) {
    std::string error;
    // Three threads are accepted only together with the rules engine, so these two options have to
    // be given as a pair.
    auto o = sim::ParseOptions({"--matches", "7", "--players", "3", "--mode", "quick", "--seed", "99", "--policy",
                                "computer", "--clock", "60hz", "--log", "x.log", "--engine", "rules", "--threads", "3"},
                               error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->matches, 7);
    EXPECT_EQ(o->players, 3);
    EXPECT_TRUE(o->quickMode);
    EXPECT_EQ(o->seed, 99u);
    EXPECT_EQ(o->policy, sim::Policy::Computer);
    EXPECT_EQ(o->clocking, sim::Clocking::Hz60);
    EXPECT_EQ(o->logFile, "x.log");
    EXPECT_EQ(o->engine, sim::Engine::Rules);
    EXPECT_EQ(o->threads, 3);
}

TEST(SimOptions, PolicyTakesOneNameOrOnePerSeat) {
    struct Case {
        std::vector<std::string> args;
        std::vector<sim::Policy> seats;  // by place in play order
    };
    using P = sim::Policy;
    // A single name sets the first seat only and the others play Computer. The name easy gives
    // Computer too, as the fourth case shows. The last case needs no --engine, because both seats
    // after the first play Hard and the scene can do that.
    const Case cases[] = {
        {{"--policy", "first"}, {P::First, P::Computer, P::Computer, P::Computer}},
        {{"--policy", "hard"}, {P::Hard, P::Computer, P::Computer, P::Computer}},
        {{"--policy", "medium", "--players", "2"}, {P::Medium, P::Computer}},
        {{"--policy", "hard,computer,easy,medium", "--engine", "rules"}, {P::Hard, P::Computer, P::Computer, P::Medium}},
        {{"--policy", "random,first", "--players", "2", "--engine", "rules"}, {P::Random, P::First}},
        {{"--policy", "first,hard,hard", "--players", "3"}, {P::First, P::Hard, P::Hard}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = sim::ParseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        for (size_t k = 0; k < c.seats.size(); ++k) EXPECT_EQ(sim::SeatPolicy(*o, static_cast<int>(k)), c.seats[k]) << c.args[1] << k;
    }
}

// Runs the options and returns the whole throw log, so comparing two results compares two runs
// throw by throw. The summary is handed out only when the caller gives a place for it.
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
        // With this policy the choice of moves has to follow from the seed as well as the dice, or
        // the repeated run would part from the first.
        o.policy = sim::Policy::Random;
        sim::Summary summary;
        std::string fast = ThrowLog(o, &summary);
        EXPECT_EQ(fast, ThrowLog(o)) << quick;
        // Only the clock changes, so a difference would mean that the throws depend on how time is
        // cut into steps.
        o.clocking = sim::Clocking::Hz60;
        EXPECT_EQ(fast, ThrowLog(o)) << quick;

        EXPECT_EQ(summary.matches, 2);
        EXPECT_GT(summary.throws, 0);
        // Every match ranks each of its seats exactly once, and seat 3 does not play with three.
        for (int rank = 0; rank < 3; ++rank) {
            // The table is indexed by seat, then by rank. Two matches hand out each rank from 0 to
            // 2 once apiece, so its sum over the four seats is 2.
            int seatsAtRank = 0;
            for (int seat = 0; seat < 4; ++seat) seatsAtRank += summary.finishes[seat][rank];
            EXPECT_EQ(seatsAtRank, 2) << quick << rank;
        }
        for (int rank = 0; rank < 4; ++rank) EXPECT_EQ(summary.finishes[3][rank], 0);
    }
}

// Checked beside the log, because a log can be right while the totals counted from the same
// matches are not.
bool SameCounts(const sim::Summary& a, const sim::Summary& b) {
    return a.matches == b.matches && a.throws == b.throws && a.captures == b.captures && a.finishes == b.finishes;
}

TEST(SimRun, ThreadsGiveTheSameSummaryAndLogWhateverTheirNumber) {
    struct Case {
        int players;
        bool quick;
        sim::Policy policy;
        std::uint64_t seed;
    };
    const Case cases[] = {{2, false, sim::Policy::Random, 1}, {3, true, sim::Policy::Computer, 9}, {4, false, sim::Policy::First, 4}};
    for (const auto& c : cases) {
        sim::Options o;
        o.matches = 13;
        o.players = c.players;
        o.quickMode = c.quick;
        o.policy = c.policy;
        o.seed = c.seed;
        o.engine = sim::Engine::Rules;
        o.threads = 1;
        sim::Summary one;
        const std::string log = ThrowLog(o, &one);
        EXPECT_EQ(one.matches, 13);
        // The 13 matches do not divide evenly among 2 or 5 threads, give 13 threads one match
        // each, and leave 40 threads with more workers than matches. Equal logs also mean that
        // matches played on different threads are still written in the order of the run on one
        // thread.
        for (int n : {2, 5, 13, 40}) {
            o.threads = n;
            sim::Summary many;
            EXPECT_EQ(ThrowLog(o, &many), log) << n;
            EXPECT_TRUE(SameCounts(one, many)) << n;
        }
        // The scene plays the same per-match seeds on its one thread.
        o.engine = sim::Engine::Scene;
        o.threads = 1;
        sim::Summary scene;
        EXPECT_EQ(ThrowLog(o, &scene), log) << c.players;
        EXPECT_TRUE(SameCounts(one, scene));
        // Each match has a seed of its own: not the single stream of a run without --threads.
        o.threads = 0;
        EXPECT_NE(ThrowLog(o), log);
    }
}

// Hard and Medium seats in the scene and on the plain match state: the same throws every run, on
// both clocks, and in both engines (the scene's computer sees the match as the rules engine does).
TEST(SimRun, SearchingSeatsPlayTheSameMatchOnEveryClockAndEngine) {
    struct Case {
        int players;
        bool quick;
        // In each case the seats after the first share one level, since the scene engine can play
        // them at only one: Hard, Medium, Medium fits, while Hard, Medium, Hard would not.
        std::vector<sim::Policy> seats;
        std::uint64_t seed;
    };
    using P = sim::Policy;
    // Three seats: the first winner leaves while the others play on.
    const Case cases[] = {{3, false, {P::Hard, P::Medium, P::Medium}, 5},
                          {2, true, {P::Computer, P::Hard}, 8},
                          {3, true, {P::Medium, P::Hard, P::Hard}, 2}};
    for (const auto& c : cases) {
        sim::Options o;
        o.matches = 1;
        o.players = c.players;
        o.quickMode = c.quick;
        o.seed = c.seed;
        // The list holds the policy of every seat, and this field repeats the first of them so
        // that the two agree.
        o.policy = c.seats[0];
        o.seatPolicies = c.seats;
        o.threads = 1;
        const std::string fast = ThrowLog(o);
        EXPECT_EQ(fast, ThrowLog(o)) << c.seed;
        o.clocking = sim::Clocking::Hz60;
        EXPECT_EQ(fast, ThrowLog(o)) << c.seed;
        // The clock stays at 60 Hz from the step before; the rules engine must still write the log
        // of the fast scene run.
        o.engine = sim::Engine::Rules;
        EXPECT_EQ(fast, ThrowLog(o)) << c.seed;
    }
}

// Each seat of a per-seat --policy plays as named: a Hard seat takes far more first places than
// the Easy ones beside it, wherever it sits.
TEST(SimRun, EachSeatPlaysItsOwnPolicy) {
    // Places 0 and 2 are tried so that the result does not rest on the advantage or drawback of
    // moving first.
    for (int place : {0, 2}) {
        sim::Options o;
        o.matches = 300;
        o.players = 4;
        o.seed = 17;
        o.engine = sim::Engine::Rules;
        // Two threads only shorten the run; the thread count does not change the summary, as an
        // earlier test checks.
        o.threads = 2;
        o.seatPolicies = {sim::Policy::Computer, sim::Policy::Computer, sim::Policy::Computer, sim::Policy::Computer};
        // The seat under test plays Medium, and the other three play Computer, the level also
        // named easy.
        o.seatPolicies[static_cast<size_t>(place)] = sim::Policy::Medium;
        o.policy = o.seatPolicies[0];
        const sim::Summary s = sim::Run(o, nullptr);
        for (int seat = 0; seat < 4; ++seat) {
            if (seat != place) {
                // Rank 0 is first place. Four equal seats would take about 75 of the 300 each. If
                // the Medium seat takes 120, the others share 180, about 60 each, and the check
                // holds because 120 is above 60 + 30.
                EXPECT_GT(s.finishes[place][0], s.finishes[seat][0] + 30) << place << " against " << seat;
            }
        }
    }
}

TEST(SimRun, DifferentSeedsPlayDifferently) {
    sim::Options a;
    a.players = 2;
    // The copy is made before the seed is set, so the seed is the only difference. The default
    // seed must therefore not be 2.
    sim::Options b = a;
    b.seed = 2;
    EXPECT_NE(ThrowLog(a), ThrowLog(b));
}

}  // namespace
