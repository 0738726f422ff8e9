// The level solver on small levels whose odds are worked out by hand, the hint it gives the game,
// the level check's limits that keep every level finite, and the `ludo-levels` command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/levels_command.h"
#include "challenge/level_file.h"
#include "challenge/level_solver.h"

namespace {

using challenge::SolveLevel;

struct LevelSpec {
    int dice = 1;
    int need = 1;
    std::vector<int> tokens;
    std::vector<int> bombs = {};
    std::vector<int> powers = {};
    std::vector<Dices> extra = {};
    std::vector<PlusMinus> plusMinus = {};
};

Challange Make(const LevelSpec& s) {
    Challange c;
    c.level = 1;
    c.dice_count = s.dice;
    c.tokens_reachable = s.need;
    c.level_info = "test";
    for (int p : s.tokens) c.tokens.push_back({p});
    for (int p : s.bombs) c.bomb.push_back({p});
    for (int p : s.powers) c.power.push_back({p});
    c.dice = s.extra;
    c.plus_minus = s.plusMinus;
    return c;
}

TEST(LevelSolver, OddsWorkedOutByHand) {
    struct Case {
        const char* why;
        LevelSpec level;
        double best, naive, three, two, one;
    };
    const double s = 1.0 / 6;
    const Case cases[] = {
        // One token on 55, one throw: only a 1 wins, and a budget of 1 gives three stars for any win.
        {"one throw, one face", {1, 1, {55}}, s, s, s, 0, 0},
        // From 50 a 6 wins at once; any other face k leaves exactly 6 - k, one face in six.
        {"two throws, exact landing", {2, 1, {50}}, 11 / 36.0, 11 / 36.0, 1 / 6.0, 0, 5 / 36.0},
        // Budget 3: a win with 2, 1 or 0 throws left gives 3, 2 or 1 stars.
        {"stars from the throws left", {3, 1, {55}}, 91 / 216.0, 91 / 216.0, s, 5 / 36.0, 25 / 216.0},
        // In the yard a throw that is not a 6 moves nothing and still spends one throw; the power-up on
        // square 0 runs the token home.
        {"yard start needs a six", {2, 1, {-1}, {}, {0}}, 11 / 36.0, 11 / 36.0, s, 0, 5 / 36.0},
        // Bombs on 51 to 55: only the 6 that steps over them all wins.
        {"a bomb loses, stepping over it does not", {1, 1, {50}, {51, 52, 53, 54, 55}}, s, s, s, 0, 0},
        // A bomb on 52 only: from 51, 53, 54 or 55 the second throw still wins (from 51 stepping over it).
        {"a bomb acts only where a move ends", {2, 1, {50}, {52}}, 10 / 36.0, 10 / 36.0, s, 0, 4 / 36.0},
        // The last throw from 54: a 2 wins; a 1 lands on an extra throw, which then needs another 1.
        {"extra dice on the last throw saves the level", {1, 1, {54}, {}, {}, {{1, 55}}}, 7 / 36.0, 7 / 36.0, 7 / 36.0, 0, 0},
        // From 49: a 1 reaches the plus on 50 (+3 to 53), whose plus (+3) carries on to 56; a 4 takes
        // the second plus only. Each follow-up move resolves its own square.
        {"plus chains resolve once per move", {1, 1, {49}, {}, {}, {}, {{50, 3}, {53, 3}}}, 2 / 6.0, 2 / 6.0, 2 / 6.0, 0, 0},
        // Tokens on 50 and 55: a 1 wins only with the second token, which the naive player never picks
        // while the first can move.
        {"the choice of token", {1, 1, {50, 55}}, 2 / 6.0, 1 / 6.0, 2 / 6.0, 0, 0},
        // The goal counts tokens: both must come home, the one on 55 with a 1 and the one on 50 with a 6,
        // in either order within two throws. The naive player spends a first 1 on the token on 50.
        {"two tokens to bring home", {2, 2, {50, 55}}, 2 / 36.0, 1 / 36.0, 0, 0, 2 / 36.0},
        // A 2 lands on 52, earns a throw and is pulled back to 50: the same state again. So
        // P = 1/6 + P/6, P = 1/5.
        {"extra dice against a minus square loops", {1, 1, {50}, {}, {}, {{1, 52}}, {{52, -2}}}, 0.2, 0.2, 0.2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const challenge::LevelSolution r = SolveLevel(Make(c.level));
        EXPECT_NEAR(r.bestWin, c.best, 1e-12);
        EXPECT_NEAR(r.naive.win(), c.naive, 1e-12);
        EXPECT_NEAR(r.bestStars.three, c.three, 1e-12);
        EXPECT_NEAR(r.bestStars.two, c.two, 1e-12);
        EXPECT_NEAR(r.bestStars.one, c.one, 1e-12);
        EXPECT_GT(r.states, 0u);
    }
}

TEST(LevelSolver, RefusesLevelsWithoutADefinedPlay) {
    Challange bad = Make({1, 1, {50}});
    bad.dice_count = 0;
    EXPECT_THROW(SolveLevel(bad), challenge::SolverError);
    Challange many = Make({1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    EXPECT_THROW(SolveLevel(many), challenge::SolverError);
}

TEST(LevelSolver, HintNamesTheTokenBestPlayMoves) {
    using challenge::BestTokenForThrow;
    using challenge::TokenAt;
    const Challange level = Make({4, 1, {50, 55}});
    const std::vector<TokenAt> tokens{{50, 50}, {55, 55}};
    EXPECT_EQ(BestTokenForThrow(level, tokens, 3, 1, 1), 1);  // the 1 brings token 1 home
    EXPECT_EQ(BestTokenForThrow(level, tokens, 3, 1, 6), 0);  // only token 0 can use a 6
    // A 5: token 1 cannot move; token 0 goes to 55.
    EXPECT_EQ(BestTokenForThrow(level, tokens, 3, 1, 5), 0);
    // Nothing can use a 2 from 55 and 56.
    EXPECT_EQ(BestTokenForThrow(level, {{56, 56}, {55, 55}}, 3, 1, 2), -1);
    // A bomb on 51: with a 1 the first token would die, so the second one moves (and wins).
    const Challange bombs = Make({4, 1, {50, 50}, {51}});
    EXPECT_EQ(BestTokenForThrow(bombs, {{50, 50}, {50, 50}}, 3, 1, 1), 0);  // equal: the first
    // A state the level cannot be in: the first movable token, as without a hint.
    EXPECT_EQ(BestTokenForThrow(level, {{50, 50}, {-7, -7}}, 3, 1, 6), 0);
    EXPECT_EQ(BestTokenForThrow(level, tokens, 3, 9, 1), 0);
    EXPECT_EQ(BestTokenForThrow(level, {{55, 55}}, 3, 1, 1), 0);
    // Both needed and one throw left after this 1: token 1 home now leaves a 6 to bring token 0.
    EXPECT_EQ(BestTokenForThrow(Make({4, 2, {50, 55}}), tokens, 1, 2, 1), 1);
}

TEST(LevelCheck, ChainsThroughPowerUpsEndAndBombsStayOffMovingSquares) {
    struct Case {
        const char* why;
        LevelSpec level;
        std::string fault;  // empty: no fault
    };
    const Case cases[] = {
        {"a minus on 56 back onto a power-up loops for ever", {5, 1, {30}, {}, {40}, {}, {{56, -16}}},
         "level 1: key \"plus_minus\": the chain from square 40 comes back to square 40 and never ends"},
        {"a minus on 56 back to a plain square ends", {5, 1, {30}, {}, {40}, {}, {{56, -15}}}, ""},
        {"a bomb on a plus square", {5, 1, {30}, {45}, {}, {}, {{45, 3}}},
         "level 1: key \"square 45\": a bomb cannot share a square with a plus, minus or power-up"},
        {"a bomb on a power-up square", {5, 1, {30}, {45}, {45}},
         "level 1: key \"square 45\": a bomb cannot share a square with a plus, minus or power-up"},
        {"two bombs on one square", {5, 1, {30}, {45, 45}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> faults;
        challenge::CheckLevel(Make(c.level), 1, "level 1", faults);
        if (c.fault.empty()) {
            EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        } else {
            ASSERT_FALSE(faults.empty());
            EXPECT_EQ(faults.front(), c.fault);
        }
    }
}

class LevelsCommand : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("ludo_levels_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string File(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        std::ofstream(path) << text;
        return path.string();
    }
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return levels::RunCommand(args, out, err);
    }
    static long Lines(const std::ostringstream& stream) {
        const std::string text = stream.str();
        return std::count(text.begin(), text.end(), '\n');
    }
    std::ostringstream out, err;
};

constexpr const char* kGoodFile = R"({"Levels": [
  {"level": 1, "dice_count": 2, "tokens_reachable": 1, "level_info": "Bring 1 token home in 2 throws.",
   "tokens": [{"token_pos": 50}], "bomb": [], "power": [], "dice": [], "plus_minus": []}]})";

TEST_F(LevelsCommand, CheckExitCodes) {
    const std::string good = File("good.json", kGoodFile);
    EXPECT_EQ(Run({"check", good}), 0);
    EXPECT_EQ(out.str(), good + ": 1 levels, no faults\n");

    // Two faults in two levels: two lines, exit 1.
    const std::string bad = File("bad.json", R"({"Levels": [
      {"level": 1, "dice_count": 0, "tokens_reachable": 1, "level_info": "", "tokens": [{"token_pos": 50}],
       "bomb": [], "power": [], "dice": [], "plus_minus": []},
      {"level": 2, "dice_count": 3, "tokens_reachable": 1, "level_info": "", "tokens": [{"token_pos": 50}],
       "bomb": [{"bomb_pos": 60}], "power": [], "dice": [], "plus_minus": []}]})");
    EXPECT_EQ(Run({"check", bad}), 1);
    EXPECT_EQ(err.str(), bad + ": level 1: key \"dice_count\": must be at least 1 (is 0)\n" + bad +
                             ": level 2: key \"bomb[0].bomb_pos\": must be a square from 0 to 56 (is 60)\n");
    EXPECT_EQ(Run({"check", File("broken.json", "{\"Levels\": [")}), 1);
    EXPECT_EQ(Lines(err), 1);

    // Bad arguments: exit 2 with one line.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"check"}, {"check", good, good}, {"check", (dir / "missing.json").string()}, {"frobnicate", good}}) {
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(Lines(err), 1) << err.str();
    }
}

// Every command reads its file as the game does: a device, a FIFO or a file over the game's limit
// is refused at once with its reason.
TEST_F(LevelsCommand, OnlySmallRegularFilesAreRead) {
    const std::string fifo = (dir / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = File("huge.json", "{}");
    std::filesystem::resize_file(huge, challenge::kMaxLevelFileBytes + 1);
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {{"/dev/zero", "is a device"}, {fifo, "is a FIFO"}, {huge, "is 4194305 bytes, over the limit of 4194304"}, {dir.string(), "is a folder"}};
    for (const Case& c : cases)
        for (const char* command : {"check", "solve"}) {
            SCOPED_TRACE(c.path + " " + command);
            EXPECT_EQ(Run({command, c.path}), 2);
            EXPECT_EQ(err.str(), "ludo-levels: cannot read " + c.path + ": " + c.says + "\n");
        }
}

TEST_F(LevelsCommand, SolveAndDocs) {
    const std::string good = File("good.json", kGoodFile);
    EXPECT_EQ(Run({"solve", good, "--level", "1", "--json"}), 0);
    EXPECT_NE(out.str().find("\"best_win\": 0.30555555555555"), std::string::npos) << out.str();
    EXPECT_EQ(Run({"solve", good}), 0);
    EXPECT_NE(out.str().find("0.3056"), std::string::npos) << out.str();
    EXPECT_EQ(Run({"solve", good, "--level", "2"}), 2);
    EXPECT_EQ(Run({"solve", good, "--level", "x"}), 2);
    EXPECT_EQ(Run({"solve", good, "--fast"}), 2);
    EXPECT_EQ(Run({"docs", good, dir.string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "levels-curve.png"));
    std::ifstream md(dir / "levels.md");
    std::stringstream text;
    text << md.rdbuf();
    EXPECT_NE(text.str().find("| 1 | 2 | 1 (1) | none | 0.306 | 0.306 | 0.167 |"), std::string::npos) << text.str();
}

}  // namespace
