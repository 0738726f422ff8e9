// The solver equals the game: levels played in the whole scene, through touches on the dice and the
// tokens with a seeded random source, the solver's best token chosen at every throw. The observed
// win rate must lie within four standard deviations of the solver's win probability (a real
// discrepancy of a few per cent shows; a seeded run gives the same answer every time).
#include <gtest/gtest.h>

#include <cmath>

#include "board/global_storage.h"
#include "challenge/challenge_gameplay_manager.h"
#include "challenge/level_file.h"
#include "challenge/level_solver.h"
#include "challenge/level_tips.h"
#include "game_fixture.h"

namespace {

class SolverEqualsTheGame : public GameFixture {
protected:
    // Starts the app with a level file of one level and opens that level from the level list.
    void OpenLevel(const std::string& levelFile) {
        scene::GameContent content;
        content.challenge.levelFileText = levelFile;
        content.challenge.levelFileName = "test-level.json";
        scene = std::make_unique<engine::Scene>(engine::Services{&device, &speaker, settings.get(), &log, &random});
        scene->SetBuilder(scene::GameSceneBuilder(content));
        scene->Start();
        Frame();
        ASSERT_TRUE(Tap("Button_Challenges"));
        engine::GameObject* tile = ChallengeUIHandler::instance->levelList()->Child(0);
        ASSERT_NE(tile, nullptr);
        scene->Touch(scene->CanvasToScreen({tile->position().x, tile->position().y}));
        Frame();
        ASSERT_TRUE(Manager().runningLevel());
        // The first level with a new kind of square explains it once its pieces are in; read, it
        // is closed.
        for (int f = 0; f < static_cast<int>(LevelTips::kOpenDelaySeconds * 60) + 2; ++f) Frame();
        if (Shown("TipPanel")) ASSERT_TRUE(Tap("TipPanel/BG/Button_Ok"));
    }

    ChallengeGameplayManager& Manager() const { return *ChallengeGameplayManager::instance; }
    ChallenegDiceHandler& Dice() const { return *Manager().ChallenegDiceHandlerRef.get(); }
    bool Won() const { return Shown("WinPanel"); }
    bool Lost() const { return Shown("overPanel"); }

    // Runs the clock (fast mode) until `ready` holds.
    template <class Ready>
    bool RunUntil(Ready ready) {
        for (int i = 0; i < 100000; ++i) {
            if (ready()) return true;
            if (!scene->StepToNextDue()) Frame();
        }
        return false;
    }

    void TouchWorld(const engine::GameObject& object) { scene->Touch(scene->WorldToScreen(object.position())); }

    // The face the dice shows, as a person reads it.
    int DiceFace() const {
        const engine::SpritePtr shown = Dice().diceSprite->sprite;
        const auto& faces = GlobalStorage::instance->diceNormalSprites;
        for (size_t i = 0; i < faces.size(); ++i)
            if (faces[i] == shown) return static_cast<int>(i) + 1;
        return 0;
    }

    enum class Play { Best, Naive };

    // Plays the open level to its end, touching the token the solver names (or the first marked
    // one); true when it was won.
    bool PlayOnce(const Challange& level, Play play) {
        for (;;) {
            EXPECT_TRUE(RunUntil([&] { return Dice().touchable() || Won() || Lost(); }));
            if (Won() || Lost()) return Won();
            TouchWorld(Dice().gameObject());
            EXPECT_FALSE(Dice().touchable());
            auto marked = [&] {
                for (auto& t : Manager().currentTokenInChalleneg)
                    if (t->isMovable) return true;
                return false;
            };
            EXPECT_TRUE(RunUntil([&] { return marked() || Dice().touchable() || Won() || Lost(); }));
            if (!marked()) continue;  // nothing could move: the throw is spent
            int choice = FirstMarked();
            if (play == Play::Best) {
                std::vector<challenge::TokenAt> tokens;
                for (auto& t : Manager().currentTokenInChalleneg) tokens.push_back({t->PosIndex, t->currentPositionIndex});
                choice = challenge::BestTokenForThrow(level, tokens, Manager().diceTapCount, Manager().destinationTokenCount,
                                                      DiceFace());
            }
            EXPECT_GE(choice, 0);
            ChallenegTokenHandler& chosen = *Manager().currentTokenInChalleneg[static_cast<size_t>(choice)];
            const int from = chosen.PosIndex;
            TouchWorld(chosen.gameObject());
            // A touch on tokens sharing a square may take another of them: the same move.
            int moving = 0;
            for (auto& t : Manager().currentTokenInChalleneg)
                if (t->isMoving()) moving += t->PosIndex == from ? 1 : 100;
            EXPECT_EQ(moving, 1);
        }
    }

    int FirstMarked() const {
        for (size_t i = 0; i < Manager().currentTokenInChalleneg.size(); ++i)
            if (Manager().currentTokenInChalleneg[i]->isMovable) return static_cast<int>(i);
        return -1;
    }

    void Restart() {
        ASSERT_TRUE(Tap(Won() ? "WinPanel/BG/Button_Restart" : "overPanel/BG/Button_Restart"));
    }

    // Plays `runs` times and compares the win rate with the solver's.
    void Compare(const std::string& name, const std::string& levelFile, Play play, int runs) {
        const challenge::LevelFileReading reading = challenge::ReadLevelFile(levelFile, "test-level.json");
        ASSERT_TRUE(reading.ok()) << reading.faults.front();
        const Challange& level = reading.levels.Levels.front();
        const challenge::LevelSolution solution = challenge::SolveLevel(level);
        const double p = play == Play::Best ? solution.bestWin : solution.naive.win();
        OpenLevel(levelFile);
        int wins = 0;
        for (int run = 0; run < runs; ++run) {
            wins += PlayOnce(level, play) ? 1 : 0;
            Restart();
        }
        const double observed = static_cast<double>(wins) / runs;
        const double bound = 4 * std::sqrt(p * (1 - p) / runs);
        EXPECT_NEAR(observed, p, bound) << wins << " wins in " << runs << " runs";
        RecordProperty(name + "_game", std::to_string(observed));
        RecordProperty(name + "_solver", std::to_string(p));
    }
};

// Two tokens, one from the yard (a 6, then a power-up on square 3), one among bombs, a plus to an
// extra throw and a minus back; best play about 0.37, naive play about 0.21.
constexpr const char* kChoicesLevel = R"({"Levels": [{"level": 1, "dice_count": 5, "tokens_reachable": 1,
  "level_info": "test", "tokens": [{"token_pos": -1}, {"token_pos": 44}],
  "bomb": [{"bomb_pos": 47}, {"bomb_pos": 52}], "power": [{"power_pos": 3}],
  "dice": [{"dice_value": 1, "dice_pos": 49}],
  "plus_minus": [{"pos": 45, "val": 4}, {"pos": 54, "val": -3}]}]})";

// Both tokens needed; an extra throw on a minus square that pulls a token back (states that come
// round again) and a plus onto the final square.
constexpr const char* kTwoTokensLevel = R"({"Levels": [{"level": 1, "dice_count": 7, "tokens_reachable": 2,
  "level_info": "test", "tokens": [{"token_pos": 42}, {"token_pos": 46}],
  "bomb": [{"bomb_pos": 51}], "power": [],
  "dice": [{"dice_value": 1, "dice_pos": 48}],
  "plus_minus": [{"pos": 48, "val": -3}, {"pos": 53, "val": 3}]}]})";

// In an optimised build 1,500 runs a level (a few seconds): four standard deviations are then at
// most 0.052 for any probability. Unoptimised and sanitizer builds play the same path 100 times
// (the bound widens to at most 0.2), so that they check its memory safety without taking minutes.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int kRuns = 1500;
#else
constexpr int kRuns = 100;
#endif

TEST_F(SolverEqualsTheGame, BestPlayWinsAsOftenAsTheSolverSays) {
    Compare("choices", kChoicesLevel, Play::Best, kRuns);
    Compare("two_tokens", kTwoTokensLevel, Play::Best, kRuns);
}

TEST_F(SolverEqualsTheGame, NaivePlayWinsAsOftenAsTheSolverSays) { Compare("choices_naive", kChoicesLevel, Play::Naive, kRuns); }

}  // namespace
