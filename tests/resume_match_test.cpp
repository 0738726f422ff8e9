// A classic match or a challenge level stopped at any moment and continued in a new run goes on
// exactly as if it had never stopped: the same throws by the same seats, the same finishing order,
// the same board at the rest point it was continued from.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "board/global_storage.h"
#include "challenge/challenge_hint.h"
#include "engine/json_reader.h"
#include "resume_fixture.h"

namespace {

using platform::TokenPolicy;

constexpr long kMaxSteps = 200000;

std::string Rounded(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::fabs(v) < 5e-4f ? 0.0f : v);
    return text;
}

// The face the seat's dice shows: 1 to 6, or 0 for a picture that is no face at rest.
int FaceShown(const OfflinePlayerManager& seat) {
    const engine::SpriteView* face = seat.dice()->diceSprite.get();
    const auto& faces = GlobalStorage::instance->diceNormalSprites;
    for (size_t i = 0; i < faces.size(); ++i)
        if (face && face->sprite == faces[i]) return static_cast<int>(i) + 1;
    return 0;
}

// What the board shows of the match, apart from running animations: every token's place, size,
// offset and draw layer, every seat's marks, dice and name, and the turn.
std::string ClassicPicture(const ResumeGame& game) {
    std::ostringstream out;
    const OfflineGamePlayManager& match = game.match();
    for (auto& ref : match.allPlayers) {
        const OfflinePlayerManager* seat = ref.get();
        if (!seat || seat->myTokens.empty()) continue;
        out << "seat " << seat->playerId << " '" << seat->ShownName() << "'";
        for (const char* mark : {"Image_Win", "Image_Left", "Button_RemovePlayerFromBoard", "Image_DiceHandlerBackImage"})
            out << ' ' << mark << '=' << (seat->ProfileChild(mark) && seat->ProfileChild(mark)->activeSelf());
        out << " dice=" << seat->diceObject()->activeSelf() << '/' << seat->dice()->touchable();
        if (seat->diceObject()->activeSelf()) out << " face=" << FaceShown(*seat);
        out << " block=" << (seat->myPathBlockImage && seat->myPathBlockImage->activeSelf());
        out << " open=" << seat->isAllowToEnterTokenIntoHomePath << " last=" << seat->last2DiceValueArray[0] << ','
            << seat->last2DiceValueArray[1] << '\n';
        for (auto& tokenRef : seat->myTokens) {
            const OfflineTokenHandler* token = tokenRef.get();
            const engine::GameObject& obj = token->gameObject();
            const engine::GameObject& root = token->tokenRoot();
            out << "  token " << token->myId << " at " << token->currentPositionIndex << " root " << Rounded(root.localPosition.x)
                << ',' << Rounded(root.localPosition.y) << " scale " << Rounded(obj.localScale.x) << " offset "
                << Rounded(obj.localPosition.x) << ',' << Rounded(obj.localPosition.y) << " together "
                << token->isTokenTogetherOnSameSquare << " shown " << obj.activeSelf() << " layer "
                << obj.Find("location")->GetComponent<engine::SpriteView>()->sortingLayer << '\n';
        }
    }
    out << "turn " << OfflineGamePlayManager::currentPlayerTurn->playerId << " index " << OfflineGamePlayManager::currentPlayerTurnIndex
        << " in play";
    for (auto& seat : match.playerOnBoard) out << ' ' << seat->playerId;
    out << " winners";
    for (auto& seat : match.winPlayerList) out << ' ' << seat->playerId;
    return out.str();
}

struct ClassicRun {
    std::vector<std::string> throws;
    std::vector<int> order;
    long steps = 0;
};

ClassicRun PlayUninterrupted(const ClassicCase& c) {
    ResumeGame game("reference");
    game.Start(c.seed);
    game.StartClassic(c);
    while (!game.ClassicOver() && game.steps < kMaxSteps) game.ClassicStep();
    EXPECT_TRUE(game.ClassicOver());
    EXPECT_FALSE(std::filesystem::exists(game.file())) << "a finished match leaves nothing to continue";
    return {game.audio.lines, game.FinishingOrder(), game.steps};
}

// Kills the run: the throws made since the last rest point are made again after Continue.
void Kill(ResumeGame& game) { game.audio.lines.resize(game.throwsAtRest); }

void ContinueInNewRun(ResumeGame& game, const ClassicCase& c, std::uint64_t otherSeed) {
    game.Start(otherSeed);  // the kept random state, not this seed, decides what follows
    ASSERT_TRUE(game.ContinueShown());
    ASSERT_TRUE(game.TapContinue());
    game.People(c);
}

std::vector<ClassicCase> ClassicCases() {
    std::vector<ClassicCase> cases;
    const TokenPolicy policies[] = {TokenPolicy::First, TokenPolicy::Random, TokenPolicy::Computer};
    std::uint64_t seed = 11;
    for (int players = 2; players <= 4; ++players)
        for (bool computer : {true, false})
            for (bool quick : {false, true})
                for (int k = 0; k < 3; ++k, seed += 7)
                    cases.push_back({seed, players, computer, quick, policies[(seed / 7) % 3]});
    // The computer's level comes back with the match: a Hard seat continued as Easy would play
    // other moves.
    cases.push_back({301, 2, true, false, TokenPolicy::Computer, {}, classic_rules::ComputerLevel::Hard});
    cases.push_back({302, 3, true, true, TokenPolicy::Hard, {}, classic_rules::ComputerLevel::Medium});
    return cases;
}

TEST(ResumeClassic, StoppedAnywhereAndContinuedTheMatchPlaysOnUnchanged) {
    engine::Random pick(2024);  // where the runs stop; not the game's source
    for (const ClassicCase& c : ClassicCases()) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(c.players) + " players, " +
                     (c.computer ? "computer" : "friends") + ", " + (c.quick ? "quick" : "classic"));
        const ClassicRun reference = PlayUninterrupted(c);
        ASSERT_GT(reference.steps, 10);

        ResumeGame game("stopped");
        game.Start(c.seed);
        game.StartClassic(c);
        // First stop: anywhere, mid-move or not.
        const long firstStop = pick.Range(1, static_cast<int>(reference.steps));
        while (game.steps < firstStop && !game.ClassicOver()) game.ClassicStep();
        ASSERT_FALSE(game.ClassicOver());
        Kill(game);
        ContinueInNewRun(game, c, c.seed + 1000);

        // Second stop: at a rest point, where the board is compared with the one rebuilt.
        const long more = game.steps + pick.Range(1, 400);
        while (!game.ClassicOver() && game.steps < kMaxSteps &&
               !(game.steps >= more && resume::ClassicAtRest(game.match()) && game.throwsAtRest == game.audio.lines.size()))
            game.ClassicStep();
        if (!game.ClassicOver()) {
            const std::string before = ClassicPicture(game);
            Kill(game);
            ContinueInNewRun(game, c, c.seed + 2000);
            EXPECT_EQ(ClassicPicture(game), before);
        }
        while (!game.ClassicOver() && game.steps < kMaxSteps) game.ClassicStep();
        ASSERT_TRUE(game.ClassicOver());
        EXPECT_EQ(game.audio.lines, reference.throws);
        EXPECT_EQ(game.FinishingOrder(), reference.order);
        EXPECT_FALSE(game.ContinueShown());
    }
}

struct LevelRun {
    std::vector<std::string> rests;
    bool won = false;
    int throwsLeft = 0;
    std::string stars;
    long steps = 0;
};

LevelRun Outcome(ResumeGame& game) {
    return {game.levelRests, game.ui().WinPanel->activeSelf(), game.level().diceTapCount,
            game.settings->GetString("StarString", ""), game.steps};
}

TEST(ResumeLevel, StoppedAnywhereAndContinuedTheLevelPlaysOnUnchanged) {
    engine::Random pick(77);
    const int levels[] = {0, 3, 8, 15, 24, 37, 52, 66, 80, 99};
    int played = 0;
    for (int index : levels) {
        for (std::uint64_t seed : {3u, 4u}) {
            SCOPED_TRACE("level index " + std::to_string(index) + ", seed " + std::to_string(seed));
            ResumeGame reference("level_reference");
            reference.Start(seed);
            if (index >= reference.level().levelCount()) continue;
            reference.ui().Level_Button(index);
            while (!reference.LevelOver() && reference.steps < kMaxSteps) reference.LevelStep();
            ASSERT_TRUE(reference.LevelOver());
            const LevelRun expected = Outcome(reference);
            if (expected.steps < 3) continue;

            ResumeGame game("level_stopped");
            game.Start(seed);
            game.ui().Level_Button(index);
            const long stop = pick.Range(1, static_cast<int>(expected.steps));
            while (game.steps < stop && !game.LevelOver()) game.LevelStep();
            ASSERT_FALSE(game.LevelOver());
            const std::string lastRest = game.levelRests.back();
            game.Start(seed + 500);
            ASSERT_TRUE(game.ContinueShown());
            EXPECT_NE(game.Find("Summary")->GetComponent<engine::TextView>()->text.find("throw"), std::string::npos);
            ASSERT_TRUE(game.TapContinue());
            ASSERT_EQ(game.levelRests.back(), lastRest) << "the level is rebuilt as it was kept";
            game.levelRests.pop_back();
            while (!game.LevelOver() && game.steps < kMaxSteps) game.LevelStep();
            ASSERT_TRUE(game.LevelOver());
            const LevelRun got = Outcome(game);
            EXPECT_EQ(got.rests, expected.rests);
            EXPECT_EQ(got.won, expected.won);
            EXPECT_EQ(got.throwsLeft, expected.throwsLeft);
            EXPECT_EQ(got.stars, expected.stars);
            EXPECT_FALSE(std::filesystem::exists(game.file()));
            ++played;
        }
    }
    EXPECT_GE(played, 8);
}

// A hint caps the stars of the win, so the count goes with a kept level: taken before leaving
// through Home (between rest points), it still caps the level continued in the next run.
TEST(ResumeLevel, HintsTakenBeforeLeavingStillCapTheStarsAfterContinue) {
    bool won = false;
    for (std::uint64_t seed = 1; seed < 40 && !won; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ResumeGame game("level_hint");
        game.Start(seed);
        game.ui().Level_Button(0);
        auto offered = [&game] {
            for (auto& token : game.level().currentTokenInChalleneg)
                if (token && token->isMovable) return true;
            return false;
        };
        while (!game.LevelOver() && game.steps < kMaxSteps && !offered()) game.LevelStep();
        if (game.LevelOver()) continue;
        ChallengeHint::instance->ShowHint();
        ASSERT_EQ(ChallengeHint::instance->hintsUsed(), 1);
        std::ifstream in(game.file());
        const nlohmann::json kept = nlohmann::json::parse(in);
        EXPECT_EQ(kept["level"]["hints"], 1) << "kept at once, before the next rest point";
        game.ui().Home_Button();
        game.scene->Step(1.0 / 60);

        game.Start(seed + 500);
        ASSERT_TRUE(game.TapContinue());
        EXPECT_EQ(ChallengeHint::instance->hintsUsed(), 1);
        while (!game.LevelOver() && game.steps < kMaxSteps) game.LevelStep();
        ASSERT_TRUE(game.LevelOver());
        if (!game.ui().WinPanel->activeSelf()) continue;
        won = true;
        const std::string stars = game.settings->GetString("StarString", "");
        ASSERT_FALSE(stars.empty());
        EXPECT_EQ(stars[0], '2') << "level 1 is won with throws to spare: three stars without the hint";
    }
    EXPECT_TRUE(won);

    // A file from before hints were kept reads as none taken; a negative count is not one of ours.
    resume::Snapshot level{resume::LevelSnapshot{0, 1, 5, 1, {-1}, 0}, {}};
    level.random = {1, 2, 3, 4};
    nlohmann::json text = nlohmann::json::parse(resume::ToJson(level));
    EXPECT_FALSE(text["level"].contains("hints"));
    EXPECT_EQ(resume::FromJson(text.dump(), "older").level()->hintsUsed, 0);
    text["level"]["hints"] = 3;
    EXPECT_EQ(resume::FromJson(text.dump(), "hints").level()->hintsUsed, 3);
    text["level"]["hints"] = -1;
    EXPECT_THROW(resume::FromJson(text.dump(), "negative"), engine::JsonError);
}

}  // namespace
