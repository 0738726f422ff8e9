// The shipped level set keeps its promises: every level passes the check, best play wins it with a
// chance between 0.30 and 0.999, three stars can be won, the task names the budget, and the set
// grows harder from about 0.99 to about 0.35 with only small rises, the naive player's chance falling faster.
#include <gtest/gtest.h>

#include <string>

#include "challenge/level_file.h"
#include "challenge/level_solver.h"

namespace {

TEST(ShippedLevels, EveryLevelIsWinnableAndTheCurveFalls) {
    const challenge::LevelFileReading reading = challenge::ReadLevelFile(challenge::BuiltInLevelFile(), challenge::kBuiltInLevelFileName);
    ASSERT_TRUE(reading.ok()) << reading.faults.front();
    const std::vector<Challange>& levels = reading.levels.Levels;
    ASSERT_EQ(levels.size(), 100u);

    std::vector<challenge::LevelSolution> solved;
    for (const Challange& level : levels) {
        SCOPED_TRACE("level " + std::to_string(level.level));
        const challenge::LevelSolution r = challenge::SolveLevel(level);
        EXPECT_GE(r.bestWin, 0.30);
        EXPECT_LE(r.bestWin, 0.999);
        EXPECT_GT(r.bestStars.three, 0);
        EXPECT_LE(r.naive.win(), r.bestWin + 1e-12);
        EXPECT_LE(r.bestStars.win(), r.bestWin + 1e-12);
        EXPECT_NE(level.level_info.find(std::to_string(level.dice_count) + " throws"), std::string::npos) << level.level_info;
        solved.push_back(r);
    }

    EXPECT_GE(solved.front().bestWin, 0.97);
    EXPECT_LE(solved.back().bestWin, 0.40);
    for (size_t i = 1; i < solved.size(); ++i)
        EXPECT_LE(solved[i].bestWin - solved[i - 1].bestWin, 0.05) << "a rise at level " << i + 1;
    // The naive player's chance falls faster than best play's: skill matters more later.
    auto mean = [&](size_t from, size_t to, double (*of)(const challenge::LevelSolution&)) {
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += of(solved[i]);
        return sum / static_cast<double>(to - from);
    };
    auto best = [](const challenge::LevelSolution& r) { return r.bestWin; };
    auto naive = [](const challenge::LevelSolution& r) { return r.naive.win(); };
    EXPECT_LT(mean(80, 100, naive) / mean(0, 20, naive), mean(80, 100, best) / mean(0, 20, best));
}

}  // namespace
