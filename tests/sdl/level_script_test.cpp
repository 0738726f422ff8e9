// The real game program run headless from a replay script: a challenge level played from the
// main menu to the won-level panel, and a bad level file that leaves the game running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/app.h"
#include "platform/sdl/game_builder.h"

namespace {

// What one run of the game leaves behind: the value RunApp returned and all it wrote to stderr.
// The tests print err when a check fails, since it holds the reason.
struct Run {
    int code;
    std::string err;
};

// Runs the whole game inside the test process. The capture must start before RunApp and be ended
// exactly once after it; the second call both stops the capture and hands over the text.
Run RunGame(const std::vector<std::string>& args) {
    testing::internal::CaptureStderr();
    const int code = sdl::RunApp(args, sdl::DesktopGameBuilder);
    return {code, testing::internal::GetCapturedStderr()};
}

class LevelScript : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "ludo-level-script";
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The unnamed stream is destroyed at the end of its statement, so the text is flushed and the
    // file closed before its path is handed to the game.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

// The two raw strings join into a single line of JSON.
constexpr const char* kOneLevel =
    R"({"Levels":[{"level":1,"dice_count":40,"tokens_reachable":1,"level_info":"Home!",)"
    R"("tokens":[{"token_pos":50}],"bomb":[],"power":[],"dice":[],"plus_minus":[]}]})";

TEST_F(LevelScript, ALevelFromTheMenuToTheWonPanel) {
    const std::string won = (dir / "won.png").string();
    const std::string script = Write("level.script", R"(
at 1 touch path Canvas/ChallengeUIHandler/MainMenu_Panel/Button_Challenges
after 1.5 touch path Canvas/ChallengeUIHandler/Level_Screen/Scroll View/Viewport/Content/Level_1
after 1.5 expect active World/GamePlay
repeat 60 until shown Canvas/ChallengeGamePlayUI/WinPanel
  touch-any World/GamePlay/ChallengeDice
  after 0.5 touch-any World/GamePlay/Board/Tokens
  wait-until-idle
end
expect active Canvas/ChallengeGamePlayUI/WinPanel
expect active Canvas/ChallengeGamePlayUI/WinPanel/BG/Star1/Image
screenshot )" + won + "\n");
    // The fixed seed makes the replay repeatable. The level file is written while the arguments
    // are being built, so it exists before the game starts.
    auto run = RunGame({"--seed", "5", "--data-dir", (dir / "data").string(), "--levels", Write("one.json", kOneLevel),
                        "--script", script});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(won));
    // If the game saved nothing, the stream fails to open, stored stays empty and the search below
    // fails.
    std::ifstream settings(dir / "data" / "settings.json");
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string stored((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(stored.find("\"currentLevel\""), std::string::npos) << stored;
}

TEST_F(LevelScript, ABadLevelFileGetsOneLineAndTheGameRuns) {
    const std::string script = Write("bad.script", R"(
at 1 touch path Canvas/ChallengeUIHandler/MainMenu_Panel/Button_Challenges
after 1 expect active Canvas/ChallengeUIHandler/Level_Screen/Text_LevelFile
key escape
touch path Canvas/ChallengeUIHandler/MainMenu_Panel/Button_PlayWithComputer
touch path Canvas/ChallengeUIHandler/OfflineCanvas/ComputerPanel/BG/Button_Start
after 1 expect active World/OfflineGamePlayParent
)");
    // One file is valid JSON with a level that lacks its other fields, the other path was never
    // written. Both runs share one data directory, so the second starts with whatever the first
    // saved there.
    for (const std::string& levels : {Write("bad.json", R"({"Levels":[{"level":1}]})"), (dir / "missing.json").string()}) {
        SCOPED_TRACE(levels);
        auto run = RunGame({"--data-dir", (dir / "data").string(), "--levels", levels, "--script", script});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.err.find("The level file could not be read: " + levels), std::string::npos) << run.err;
        // The first line end must also be the last character: "abc\n" has size 4 and its line end
        // at 3. Empty output would pass here too, as both sides wrap to npos, but the check above
        // has already ruled it out.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

}  // namespace
