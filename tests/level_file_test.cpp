// Reading the level file: every limit checked, one line per fault naming the file, the level and
// the key; the shipped file passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "challenge/level_file.h"
#include "challenge_fixture.h"

namespace {

using challenge::ReadLevelFile;

// The smallest level the checker accepts. The fault cases mostly change one value of it, so the
// first fault reported comes from that change.
std::string Good(const std::string& tokens = "{\"token_pos\":-1}") {
    return "{\"level\":1,\"dice_count\":5,\"tokens_reachable\":1,\"level_info\":\"x\",\"tokens\":[" + tokens +
           "],\"bomb\":[],\"power\":[],\"dice\":[],\"plus_minus\":[]}";
}

// Swaps the value of one top-level key by scanning the text, which lets a case insert values of
// the wrong type. The key must be present: a failed find would give a meaningless offset. Brackets
// inside strings are not told apart, which works because the only text value in Good() is "x".
std::string WithKey(const std::string& key, const std::string& value) {
    std::string level = Good();
    // The closing quote and colon belong to the needle, so "level" doesn't match "level_info" and
    // "dice" doesn't match "dice_count".
    const std::string needle = "\"" + key + "\":";
    const size_t at = level.find(needle) + needle.size();
    size_t end = at;
    int depth = 0;
    // Finds the end of the old value. For "tokens" the depth goes 1, 2, 1, 0 over the array and
    // its object, and the comma after it ends the scan; for "dice_count" the comma right after the
    // 5 does.
    for (; end < level.size(); ++end) {
        const char c = level[end];
        if (c == '[' || c == '{') ++depth;
        if (c == ']' || c == '}') {
            // A closing bracket at depth 0 belongs to the level itself. This is how the scan ends
            // for "plus_minus", the last key, and it keeps the level's closing brace in the
            // result.
            if (depth == 0) break;
            --depth;
        }
        if (c == ',' && depth == 0) break;
    }
    return level.substr(0, at) + value + level.substr(end);
}

std::string In(const std::string& level) { return "{\"Levels\":[" + level + "]}"; }

// `count` tokens on square 10, as a JSON array.
std::string Tokens(int count) {
    std::string tokens = "[";
    for (int i = 0; i < count; ++i) tokens += std::string(i ? "," : "") + "{\"token_pos\":10}";
    return tokens + "]";
}

TEST(LevelFile, ReadsEveryKey) {
    auto reading = ReadLevelFile(In("{\"level\":1,\"dice_count\":7,\"tokens_reachable\":2,\"level_info\":\"Go!\","
                                    "\"tokens\":[{\"token_pos\":-1},{\"token_pos\":10}],\"bomb\":[{\"bomb_pos\":30}],"
                                    "\"power\":[{\"power_pos\":20}],\"dice\":[{\"dice_value\":2,\"dice_pos\":12}],"
                                    "\"plus_minus\":[{\"pos\":5,\"val\":1},{\"pos\":40,\"val\":-3}]}"),
                                 "f.json");
    // The streamed message is evaluated only when the check fails, so front() isn't called on an
    // empty fault list. Stopping here also keeps at(0) below from throwing on a refused file.
    ASSERT_TRUE(reading.ok()) << reading.faults.front();
    const Challange& c = reading.levels.Levels.at(0);
    EXPECT_EQ(c.dice_count, 7);
    EXPECT_EQ(c.tokens.at(1).token_pos, 10);
    EXPECT_EQ(c.dice.at(0).dice_value, 2);
    EXPECT_EQ(c.dice.at(0).dice_pos, 12);
    EXPECT_EQ(c.plus_minus.at(1).val, -3);
}

TEST(LevelFile, EveryFaultIsOneLineNamingFileLevelAndKey) {
    // The sums behind some cases: a jump of 7 from square 50 ends on 57, past 56; one of -3 from
    // square 2 ends on -1. The pair 10 + 5 = 15 and 15 - 5 = 10 sends a token round for ever.
    // Extra throws are added up per square, so 60 and 40 on square 4 make 100 although each alone
    // is allowed.
    struct Case {
        std::string file;
        // A fragment looked for in the first fault only, so the fault meant by a case has to be
        // reported before any other.
        const char* mentions;
    } cases[] = {
        {"not json", "f.json"},
        {"{\"Levels\":[]}", "no levels"},
        {"{\"levels\":[]}", "\"Levels\""},
        {In(WithKey("level", "2")), "level 1: key \"level\""},
        {In(WithKey("dice_count", "0")), "\"dice_count\""},
        {In(WithKey("tokens_reachable", "2")), "\"tokens_reachable\""},
        {In(WithKey("tokens", "[]")), "\"tokens\""},
        {In(WithKey("level_info", "3")), "\"level_info\""},
        {In(WithKey("bomb", "{}")), "\"bomb\""},
        {In(WithKey("tokens", "[{\"token_pos\":-3}]")), "tokens[0].token_pos"},
        {In(WithKey("tokens", "[{\"token_pos\":57}]")), "tokens[0].token_pos"},
        {In(WithKey("tokens", "[{\"token_pos\":1},{\"token_pos\":1},{\"token_pos\":1},{\"token_pos\":1},{\"token_pos\":-1}]")),
         "only tokens 0 to 3"},
        {In(WithKey("tokens", "[{\"token_pos\":56}]")), "not yet home"},
        {In(WithKey("bomb", "[{\"bomb_pos\":60}]")), "bomb[0].bomb_pos"},
        {In(WithKey("power", "[{\"power_pos\":56}]")), "final square"},
        {In(WithKey("dice", "[{\"dice_value\":-1,\"dice_pos\":4}]")), "dice[0].dice_value\": must add from 0 to 99 throws (is -1)"},
        {In(WithKey("dice", "[{\"dice_value\":100,\"dice_pos\":4}]")), "dice[0].dice_value\": must add from 0 to 99 throws (is 100)"},
        {In(WithKey("dice", "[{\"dice_value\":2147483647,\"dice_pos\":4}]")), "dice[0].dice_value"},
        {In(WithKey("dice", "[{\"dice_value\":60,\"dice_pos\":4},{\"dice_value\":40,\"dice_pos\":4}]")),
         "key \"square 4\": its extra-dice squares add 100 throws, more than 99"},
        {In(WithKey("plus_minus", "[{\"pos\":2,\"val\":2147483647}]")), "plus_minus[0].val\": must be from -56 to 56 (is 2147483647)"},
        {In(WithKey("plus_minus", "[{\"pos\":2,\"val\":-2147483648}]")), "plus_minus[0].val\": must be from -56 to 56"},
        {In(WithKey("plus_minus", "[{\"pos\":0,\"val\":57}]")), "plus_minus[0].val"},
        {In(WithKey("dice_count", "1000001")), "key \"dice_count\": must be at most 1000000 (is 1000001)"},
        {In(WithKey("dice_count", "2147483647")), "key \"dice_count\": must be at most 1000000"},
        {In(WithKey("tokens", Tokens(65))), "key \"tokens\": a level has at most 64 tokens (has 65)"},
        {In(WithKey("plus_minus", "[{\"pos\":50,\"val\":7}]")), "past square 56"},
        {In(WithKey("plus_minus", "[{\"pos\":2,\"val\":-3}]")), "past square 0"},
        {In(WithKey("plus_minus", "[{\"pos\":2,\"val\":0}]")), "must not be 0"},
        {In(WithKey("plus_minus", "[{\"pos\":10,\"val\":5},{\"pos\":15,\"val\":-5}]")), "never ends"},
        {In(WithKey("plus_minus", "[{\"pos\":10,\"val\":5},{\"pos\":10,\"val\":-5}]")), "at most one"},
        {In("{\"level\":1,\"dice_count\":5,\"tokens_reachable\":1,\"level_info\":\"x\",\"tokens\":[{\"token_pos\":1}],"
            "\"bomb\":[],\"power\":[{\"power_pos\":9}],\"dice\":[{\"dice_value\":1,\"dice_pos\":9}],\"plus_minus\":[]}"),
         "extra-dice square"},
        {In(WithKey("dice", "[{\"dice_value\":1}]")), "missing key \"dice_pos\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto reading = ReadLevelFile(c.file, "f.json");
        // Stops before front() is called below, which needs at least one fault. It ends the whole
        // test, so later cases don't run after a failure here.
        ASSERT_FALSE(reading.ok());
        EXPECT_TRUE(reading.levels.Levels.empty()) << "a file with a fault gives no levels";
        EXPECT_NE(reading.faults.front().find(c.mentions), std::string::npos) << reading.faults.front();
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // line begins with the file name.
        EXPECT_EQ(reading.faults.front().rfind("f.json", 0), 0u) << reading.faults.front();
        for (const auto& line : reading.faults) EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST(LevelFile, LevelsAtTheLimitsAreAccepted) {
    // The accepted side of the limits refused above. 50 and 49 on square 4 make exactly 99, and
    // another 99 on square 5 is fine because the limit holds for each square, not for the level.
    // Jumps may end exactly on the edges: 0 + 56 = 56 and 56 - 56 = 0.
    const std::string cases[] = {
        WithKey("dice", "[{\"dice_value\":0,\"dice_pos\":4}]"),  // the square adds no throw
        WithKey("dice", "[{\"dice_value\":50,\"dice_pos\":4},{\"dice_value\":49,\"dice_pos\":4},{\"dice_value\":99,\"dice_pos\":5}]"),
        WithKey("plus_minus", "[{\"pos\":0,\"val\":56}]"),
        WithKey("plus_minus", "[{\"pos\":56,\"val\":-56}]"),
        WithKey("dice_count", "1000000"),
        WithKey("tokens", Tokens(64)),
    };
    for (const std::string& level : cases) {
        SCOPED_TRACE(level);
        auto reading = ReadLevelFile(In(level), "f.json");
        EXPECT_TRUE(reading.ok()) << reading.faults.front();
    }
}

TEST(LevelFile, TheShippedFileIsGood) {
    // The built-in text goes through the same checker as the cases above, so an edit to it that
    // breaks a limit fails here.
    auto reading = ReadLevelFile(challenge::BuiltInLevelFile(), challenge::kBuiltInLevelFileName);
    EXPECT_TRUE(reading.ok()) << (reading.faults.empty() ? "" : reading.faults.front());
    EXPECT_GE(reading.levels.Levels.size(), 20u);
}

TEST(LevelFile, OnlyRegularFilesOfASaneSizeAreRead) {
    const auto dir = std::filesystem::temp_directory_path() / "ludo_level_file_test";
    std::filesystem::create_directories(dir);
    std::string why;
    EXPECT_FALSE(challenge::ReadTextFile(dir, &why));
    EXPECT_EQ(why, "is a folder");
    EXPECT_FALSE(challenge::ReadTextFile(dir / "missing.json", &why));
    EXPECT_EQ(why, "does not exist");
    {
        // The inner block closes the stream, which writes its buffer out before the file is read
        // back.
        std::ofstream big(dir / "big.json");
        // One byte over the limit, so the size alone must cause the refusal.
        big << std::string(challenge::kMaxLevelFileBytes + 1, ' ');
    }
    EXPECT_FALSE(challenge::ReadTextFile(dir / "big.json", &why));
    {
        std::ofstream small(dir / "small.json");
        small << "{}";
    }
    EXPECT_EQ(challenge::ReadTextFile(dir / "small.json", &why), std::optional<std::string>("{}"));
    std::filesystem::remove_all(dir);
}

// A bad level file never stops the game: the level screen says so and the classic match plays.
class BadLevelFile : public ChallengeFixture {};

TEST_F(BadLevelFile, TheLevelScreenSaysSoAndTheClassicGameStillStarts) {
    // The level has its number but none of its other keys, so the fault can still name level 1.
    StartWithLevels("{\"Levels\": [ {\"level\": 1} ]}");
    EXPECT_FALSE(Level().levelFileRead());
    EXPECT_TRUE(log.Contains("test-levels.json: level 1: missing key"));
    OpenLevelScreen();
    EXPECT_TRUE(Shown(std::string(kLevelScreen) + "/Text_LevelFile"));
    EXPECT_EQ(Obj(std::string(kLevelScreen) + "/Text_LevelFile").GetComponent<engine::TextView>()->text,
              ChallengeUIHandler::kLevelsUnreadableText);
    // No level is listed, so a player can't start one from a file that was refused.
    EXPECT_EQ(Obj(kList).childCount(), 0);
    // Leaves the level screen first, because the button tapped next is on the main menu.
    BackKey();
    EXPECT_TRUE(Tap("Canvas/ChallengeUIHandler/MainMenu_Panel/Button_PlayWithComputer"));
    EXPECT_TRUE(Tap("Canvas/ChallengeUIHandler/OfflineCanvas/ComputerPanel/BG/Button_Start"));
    EXPECT_TRUE(Shown("World/OfflineGamePlayParent"));
}

}  // namespace

namespace {

// A level at every limit at once is played, kept at its rest points, and continued after a start:
// the kept-level reader takes all that the checker takes.
class LevelAtTheLimits : public ChallengeFixture {};

// Plays one move, restarts the app and continues from the main menu, then compares the throws and
// the tokens with those before the restart.
TEST_F(LevelAtTheLimits, IsKeptAndContinuedAfterAStart) {
    UseSettingsFile();
    // All 64 tokens stand on square 10, one step before the extra-dice square 11, so a single
    // throw of 1 reaches it.
    const std::string level = "{\"level\":1,\"dice_count\":1000000,\"tokens_reachable\":1,\"level_info\":\"x\",\"tokens\":" +
                              Tokens(64) + ",\"bomb\":[],\"power\":[],\"dice\":[{\"dice_value\":99,\"dice_pos\":11}],\"plus_minus\":[]}";
    StartWithLevels(In(level));
    ASSERT_TRUE(PlayLevel(0));
    Move(1, 0);  // onto the extra-dice square: 1,000,098 throws left
    // 1,000,000 - 1 + 99 = 1,000,098. The throws left can thus exceed the 1,000,000 allowed for
    // dice_count in a file, and a kept-level reader using that same limit would refuse this state.
    EXPECT_EQ(Budget(), "1000098");
    RestartApp();
    EXPECT_TRUE(Shown("Canvas/ChallengeUIHandler/MainMenu_Panel/Button_Continue")) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_EQ(log.Count("could not be continued"), 0);
    ASSERT_TRUE(Tap("Canvas/ChallengeUIHandler/MainMenu_Panel/Button_Continue"));
    // The same count as before the restart: continuing neither adds the 99 throws of square 11
    // again nor drops them.
    EXPECT_EQ(Budget(), "1000098");
    int moved = 0;
    // The comparison adds 1 for each token on square 11. Exactly one must be there, which shows
    // that the move was kept and wasn't applied to other tokens.
    for (auto& token : Level().currentTokenInChalleneg) moved += token->currentPositionIndex == 11;
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(log.Count("not rebuilt"), 0);
}

}  // namespace
