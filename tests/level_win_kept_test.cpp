// A won level is kept whole: its stars and the progress it makes reach the disk in one write at
// the moment of the win, before the kept level is forgotten, so a kill at any moment of the win
// leaves either the level to continue or the whole win; and leaving before the won panel shows
// keeps all the win does besides the panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "challenge_fixture.h"
#include "engine/atomic_file.h"
#include "service_doubles.h"
#include "services/admob_manager.h"
#include "services/deployment.h"

namespace fs = std::filesystem;

namespace {

std::string Tok(int p) { return "{\"token_pos\":" + std::to_string(p) + "}"; }

class LevelWinKept : public ChallengeFixture {
protected:
    std::shared_ptr<doubles::RecordingAdNetwork> ads = std::make_shared<doubles::RecordingAdNetwork>();

    LevelWinKept() {
        afterBuild = [this](engine::Scene& s) { s.FindObjectOfType<AdmobManager>(true)->network = ads; };
    }
    ~LevelWinKept() override { engine::SetFileChangeObserver(nullptr); }

    // Four levels with a budget of 6 from square 50; levels 1 and 2 won with 3 and 1 stars.
    void StartOnLevelThree() {
        UseSettingsFile();
        settings->SetString(services::deployment::kAdApplicationId, "1234567890~111");
        settings->SetString(services::deployment::kInterstitialUnit, "1234567890/222");
        settings->SetInt("currentLevel", 2);
        settings->SetString("StarString", "31");
        StartWithLevels(File({Level(1, 6, 1, Tok(50)), Level(2, 6, 1, Tok(50)), Level(3, 6, 1, Tok(50)), Level(4, 6, 1, Tok(50))}));
        ASSERT_TRUE(PlayLevel(2));
        for (int i = 0; i < 3; ++i) Move(1, 0);  // to square 53, three throws left
    }
    // The winning throw: the token reaches 56 with two throws left of six, two stars.
    void WinningMove() {
        Throw(3);
        TouchToken(0);
        for (int frame = 0; frame < 120 && !Ui().isClosingWonLevel(); ++frame) Frame();  // the move
        ASSERT_TRUE(Ui().isClosingWonLevel());
        ASSERT_FALSE(Won());
    }
    bool ContinueOffered() const { return Shown("Canvas/ChallengeUIHandler/MainMenu_Panel/Button_Continue"); }
    bool TileShowsStars(int tile, int stars) const {
        for (int s = 1; s <= 3; ++s)
            if (Tile(tile).Find(std::to_string(s) + "/Image")->activeSelf() != (s <= stars)) return false;
        return true;
    }
};

// A kill at each moment of a win: before it, and after each write the win makes to the disk.
TEST_F(LevelWinKept, AKillAtAnyMomentOfAWinLeavesTheLevelToContinueOrTheWholeWin) {
    StartOnLevelThree();
    const fs::path dir = settings->file().parent_path();
    std::vector<fs::path> moments;
    auto keepMoment = [&] {
        const fs::path copy = dir.string() + "-kill" + std::to_string(moments.size());
        fs::remove_all(copy);
        fs::copy(dir, copy, fs::copy_options::recursive);
        moments.push_back(copy);
    };
    keepMoment();
    engine::SetFileChangeObserver([&](const fs::path&) { keepMoment(); });
    WinningMove();
    Advance(3);  // the panel, its stars and the ad
    ASSERT_TRUE(Won());
    engine::SetFileChangeObserver(nullptr);
    ASSERT_GE(moments.size(), 3u) << "the kept level, the win and the kept level's removal";

    for (size_t k = 0; k < moments.size(); ++k) {
        SCOPED_TRACE("killed after write " + std::to_string(k));
        settings = std::make_unique<engine::Settings>(moments[k] / "settings.json", &log);
        StartApp();
        const bool won = settings->GetInt("currentLevel") == 3;
        if (won) {
            EXPECT_EQ(settings->GetString("StarString"), "312");
        } else {
            EXPECT_EQ(settings->GetInt("currentLevel"), 2) << "the progress is the old one or the new one";
            EXPECT_EQ(settings->GetString("StarString"), "31") << "stars move only with the win";
            EXPECT_TRUE(ContinueOffered()) << "a win not yet kept leaves its level to continue";
        }
        if (k == moments.size() - 1) {
            EXPECT_TRUE(won);
            EXPECT_FALSE(ContinueOffered());
        }
        OpenLevelScreen();
        EXPECT_TRUE(TileShowsStars(0, 3));
        EXPECT_TRUE(TileShowsStars(1, 1));
        EXPECT_TRUE(TileShowsStars(2, won ? 2 : 0));
        scene.reset();
        fs::remove_all(moments[k]);
    }
}

TEST_F(LevelWinKept, EveryWayOutBeforeTheAdKeepsTheStarsTheUnlockAndTheAdRequest) {
    const std::string panel = std::string(kGameUi) + "/WinPanel/BG/";
    struct Way {
        const char* name;
        double after;  // seconds after the winning move's end
        bool home;     // else another level starts, and is kept in its turn
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"Home in the pause before the panel", 0, true, [this] { ASSERT_TRUE(Tap(std::string(kGameUi) + "/UpperPanel/Button_Home")); }},
        {"the back key on the panel", 1.2, true, [this] { BackKey(); }},
        {"Next on the panel", 1.2, false, [&] { ASSERT_TRUE(Tap(panel + "Button_Next")); }},
        {"Home on the panel", 1.2, true, [&] { ASSERT_TRUE(Tap(panel + "Button_Home")); }},
        {"Restart on the panel", 1.2, false, [&] { ASSERT_TRUE(Tap(panel + "Button_Restart")); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        StartOnLevelThree();
        const int asked = ads->requested();
        WinningMove();
        EXPECT_EQ(settings->GetInt("currentLevel"), 3) << "kept at the win";
        EXPECT_EQ(settings->GetString("StarString"), "312");
        Advance(way.after);
        ASSERT_EQ(Won(), way.after > 0);
        way.leave();
        Advance(3);
        EXPECT_EQ(ads->requested(), asked + 1) << "the win's ad request, once";
        EXPECT_FALSE(Won() && Ui().isClosingWonLevel());
        RestartApp();
        EXPECT_EQ(settings->GetInt("currentLevel"), 3);
        EXPECT_EQ(settings->GetString("StarString"), "312");
        EXPECT_EQ(ContinueOffered(), !way.home);
        OpenLevelScreen();
        EXPECT_TRUE(TileShowsStars(2, 2));
        EXPECT_TRUE(Tile(3).Find("Base")->activeSelf()) << "level 4 is open";
        scene.reset();
    }
}

}  // namespace
