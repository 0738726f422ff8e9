// The match stands still behind the removal question and the quit question: no routine, delayed
// call or tween of it advances while one is open, and on "No" it goes on exactly where it stood.
#include <cmath>

#include "classic/offline_player_manager.h"
#include "classic_fixture.h"
#include "game_fixture.h"

namespace {

// Everything of the match that moves or counts, read off the scene.
std::vector<double> Snapshot(const ClassicFixture& f) {
    std::vector<double> s;
    for (int seat = 0; seat < 4; ++seat) {
        OfflinePlayerManager& p = f.Seat(seat);
        for (auto& token : p.myTokens) {
            const engine::Vec3 at = token->tokenRoot().localPosition;
            s.insert(s.end(), {at.x, at.y, token->gameObject().localScale.x, token->gameObject().localPosition.y,
                               token->tokenAnimChip->localEulerAngles.z, double(token->currentPositionIndex)});
        }
        const engine::SpriteView& face = *p.dice()->diceSprite;
        s.insert(s.end(), {face.gameObject().localScale.x, face.color.a, double(p.diceObject()->activeSelf()),
                           p.myPathBlockImage->localEulerAngles.z});
    }
    s.push_back(f.TurnId());
    s.push_back(static_cast<double>(f.speaker.played.size()));
    return s;
}

void ExpectSame(const std::vector<double>& a, const std::vector<double>& b, const std::string& where) {
    ASSERT_EQ(a.size(), b.size()) << where;
    for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-3) << where << ", value " << i;
}

// The person of a match against the computer throws and takes the first offered token at once.
void PersonActs(ClassicFixture& f) {
    if (f.TurnId() != 0) return;
    if (f.Seat(0).dice()->touchable()) f.TouchDice(0);
    else if (auto offered = f.OfferedTokens(0); !offered.empty()) f.TouchToken(0, offered.front());
}

TEST(MatchPause, TheRemovalQuestionHoldsTheMatchAndNoGoesOnExactlyWhereItStood) {
    constexpr int kFrames = 900;      // 15 s at 60 frames a second
    constexpr int kAskedAt = 150;     // the question opens after frame 150 ...
    constexpr int kHeldFrames = 200;  // ... and is answered 200 frames later
    const MatchSetup setup{4, Local::WITH_COMPUTER_PLAYER, Rules::QUICK_MODE, 1};

    ClassicFixture plain(11);
    plain.StartMatch(setup);
    std::vector<std::vector<double>> unpaused;
    for (int frame = 0; frame < kFrames; ++frame) {
        PersonActs(plain);
        plain.scene.Step(1.0 / 60);
        unpaused.push_back(Snapshot(plain));
    }

    ClassicFixture asked(11);
    asked.StartMatch(setup);
    engine::GameObject& question = *asked.manager().removePlayerConfirmationPanelRef;
    for (int frame = 0; frame < kFrames + kHeldFrames; ++frame) {
        if (frame == kAskedAt) {
            ASSERT_EQ(asked.Click(*asked.Profile(3, "Button_RemovePlayerFromBoard")).button,
                      asked.Profile(3, "Button_RemovePlayerFromBoard"));
            ASSERT_TRUE(question.activeSelf());
        }
        if (frame == kAskedAt + kHeldFrames) {
            engine::GameObject& no = *question.Find("Panel_RemoveConfirmationDialogue/Button_No");
            ASSERT_EQ(asked.Click(no).button, &no);
        }
        const bool held = frame >= kAskedAt && frame < kAskedAt + kHeldFrames;
        if (!held) PersonActs(asked);
        asked.scene.Step(1.0 / 60);
        const auto now = Snapshot(asked);
        const int same = held ? kAskedAt - 1 : frame < kAskedAt ? frame : frame - kHeldFrames;
        ExpectSame(now, unpaused[static_cast<size_t>(same)], "frame " + std::to_string(frame));
    }
    EXPECT_GT(asked.speaker.HeardCount("rollDice"), 10) << "the match was played, not only waited";
}

TEST(MatchPause, NothingOfTheMatchIsDueWhileTheQuestionIsOpenButAfterIt) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(0, {10, 56, 56, 56});
    f.Throw(4);
    f.RunFor(0.3);
    ASSERT_TRUE(f.manager().isTokenMoving());
    f.Click(*f.Profile(2, "Button_RemovePlayerFromBoard"));
    const auto before = Snapshot(f);
    f.RunFor(30);
    ExpectSame(Snapshot(f), before, "after 30 s behind the question");
    EXPECT_TRUE(f.manager().isTokenMoving());
    engine::GameObject& no = *f.manager().removePlayerConfirmationPanelRef->Find("Panel_RemoveConfirmationDialogue/Button_No");
    f.Click(no);
    f.RunFor(0.2 + 4 * 0.2 - 0.3 + 0.25);  // arrived; the turn passes 0.25 s from now
    ASSERT_TRUE(f.manager().IsInvoking("ChangeTurn"));
    EXPECT_TRUE(engine::Near(f.Token(0, 0).tokenRoot().localPosition, GlobalStorage::instance->playersPathPositions[0][14]));

    f.Click(*f.Profile(2, "Button_RemovePlayerFromBoard"));  // asked again, with the turn change pending
    f.RunFor(30);
    EXPECT_EQ(f.TurnId(), 0) << "the delayed turn change waits too";
    f.Click(no);
    f.RunFor(0.24);
    EXPECT_EQ(f.TurnId(), 0);
    f.RunFor(0.01);
    EXPECT_EQ(f.TurnId(), 1) << "and comes when it was due, counted without the time asked";
}

class QuitPauseTest : public GameFixture {
protected:
    void SetUp() override { StartApp(); }
};

TEST_F(QuitPauseTest, TheComputersWaitWhileTheQuitQuestionIsOpen) {
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    OfflineGamePlayManager& match = *OfflineGamePlayManager::instance;
    // The person passes its turn on to the computers: a five moves nothing out of the yard.
    match.GetPlayer(0)->last2DiceValueArray = {6, 6};
    OfflineDiceHandler& dice = *match.GetPlayer(0)->dice();
    dice.DiceTapped();
    Frames(60);
    ASSERT_NE(OfflineGamePlayManager::currentPlayerTurn->playerId, 0);
    ASSERT_TRUE(Tap("Button_Back"));
    ASSERT_TRUE(Shown("Quit_Panel"));
    const int rolls = speaker.HeardCount("rollDice");
    const auto turn = OfflineGamePlayManager::currentPlayerTurn.get();
    Frames(600);
    EXPECT_EQ(speaker.HeardCount("rollDice"), rolls) << "no computer threw behind the question";
    EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurn.get(), turn);
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_No"));
    Frames(120);
    EXPECT_GT(speaker.HeardCount("rollDice"), rolls) << "after No the computers play on";
}

}  // namespace
