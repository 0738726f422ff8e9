// The hint marks the token best play would move and changes nothing else.
#include <gtest/gtest.h>

#include "challenge/challenge_hint.h"
#include "challenge_fixture.h"
#include "shell/toast.h"

namespace {

// Drives the hint as a player would, by tapping its button, and reads the result from the mark on
// the tokens as well as from the ChallengeHint object itself.
class ChallengeHintTest : public ChallengeFixture {
protected:
    ChallengeHint& Hint() const { return *ChallengeHint::instance; }
    // Each token asked about must carry the mark object, shown or hidden, because the result of
    // Find is dereferenced unchecked.
    bool Marked(int token) const { return TokenAt(token).gameObject().Find(ChallengeHint::kMarkName)->activeSelf(); }
    // A failed ASSERT returns from this helper only; the test that called it carries on and
    // reports its own failures.
    void TapHint() { ASSERT_TRUE(Tap(std::string(kGameUi) + "/UpperPanel/Button_Hint")); }
    // Eight tokens and ten throws, a 3 thrown: far more states than the hint may hold in memory.
    void StartEightTokenLevel() {
        std::string tokens;
        // The tokens stand on squares 1 to 8, outside the yard and far from 56, so a 3 can move
        // every one and the search has eight choices at once.
        for (int p = 1; p <= 8; ++p) tokens += (p > 1 ? "," : "") + std::string("{\"token_pos\":") + std::to_string(p) + "}";
        StartWithLevels(File({Level(1, 10, 8, tokens)}));
        ASSERT_TRUE(PlayLevel(0));
        Throw(3);
    }
};

TEST_F(ChallengeHintTest, MarksTheBestTokenAndNeverMovesIt) {
    // A 4 takes token 0 onto the bomb and token 1 home: best play moves token 1.
    StartWithLevels(File({Level(1, 6, 1, "{\"token_pos\":20},{\"token_pos\":52}", "{\"bomb_pos\":24}")}));
    ASSERT_TRUE(PlayLevel(0));

    TapHint();  // nothing thrown yet: nothing to hint
    EXPECT_EQ(Toast::instance->shownText(), ChallengeHint::kThrowFirstText);
    EXPECT_EQ(Hint().hintsUsed(), 0);

    Throw(4);
    // Taken after the throw, so the later comparison shows only what the hint itself would have
    // spent.
    const std::string budget = Budget();
    TapHint();
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(0));
    EXPECT_EQ(Hint().hintsUsed(), 1);
    TapHint();  // the same hint again is not counted twice
    EXPECT_EQ(Hint().hintsUsed(), 1);
    // Two seconds of frames give a wrongly started move time to show in the position index.
    Advance(2);
    EXPECT_EQ(TokenAt(1).currentPositionIndex, 52) << "a hint never moves a token";
    EXPECT_EQ(Budget(), budget) << "nor spends a throw";
    EXPECT_TRUE(TokenAt(0).isMovable && TokenAt(1).isMovable) << "the choice is still the player's";

    TouchToken(1);
    EXPECT_FALSE(Marked(1)) << "the mark goes with the choice";
    RunUntilIdle();
    ASSERT_TRUE(Won());
    // The button was tapped twice after the throw, yet the panel reports one hint.
    EXPECT_EQ(Obj(std::string(kGameUi) + "/WinPanel/BG/Text_Hints").GetComponent<engine::TextView>()->text, "1 hint used");
    EXPECT_EQ(settings->GetString("StarString"), "2") << "three stars' worth of throws left, capped by the hint";
    EXPECT_EQ(Obj(std::string(kGameUi) + "/UpperPanel/Button_Hint/Text").GetComponent<engine::TextView>()->text,
              "Hint\nmax 2 stars") << "the button says what a hint costs";

    ASSERT_TRUE(Tap(std::string(kGameUi) + "/WinPanel/BG/Button_Restart"));
    EXPECT_EQ(Hint().hintsUsed(), 0) << "every start counts afresh";
}

TEST_F(ChallengeHintTest, ALevelTooLargeSaysSoWithoutHoldingUpAFrame) {
    StartEightTokenLevel();
    const std::string caption = std::string(kGameUi) + "/UpperPanel/Button_Hint/Text";
    TapHint();
    EXPECT_TRUE(Hint().thinking()) << "the tap returns after one slice of the search";
    EXPECT_EQ(Obj(caption).GetComponent<engine::TextView>()->text, ChallengeHint::kThinkingCaption);
    TapHint();  // a second tap while it works starts nothing new
    int frames = 0;
    // The limit of 1000 frames turns a search that never finishes into a failed check below
    // instead of a hanging test.
    while (Hint().thinking() && frames < 1000) {
        Frame();
        ++frames;
    }
    // Needing several frames after the tap shows that the work is really spread out and not done
    // in one go.
    EXPECT_GT(frames, 2);
    EXPECT_FALSE(Hint().thinking());
    EXPECT_EQ(Toast::instance->shownText(), ChallengeHint::kNoHintText);
    EXPECT_EQ(Obj(caption).GetComponent<engine::TextView>()->text, ChallengeHint::Caption());
    EXPECT_EQ(Hint().markedToken(), -1);
    // A search that gives up is not counted, so it can't bring the star cap with it.
    EXPECT_EQ(Hint().hintsUsed(), 0);
    EXPECT_TRUE(TokenAt(0).isMovable) << "the choice is still the player's";
}

TEST_F(ChallengeHintTest, TouchingATokenEndsTheSearch) {
    StartEightTokenLevel();
    TapHint();
    // Without this check the test could pass with no search running at the moment of the touch.
    ASSERT_TRUE(Hint().thinking());
    TouchToken(2);
    EXPECT_FALSE(Hint().thinking());
    // The wait covers a result that arrives late: it must not put a mark on a token after the move
    // has been chosen.
    Advance(2);
    EXPECT_EQ(Hint().markedToken(), -1) << "no mark for a choice already made";
    EXPECT_EQ(Obj(std::string(kGameUi) + "/UpperPanel/Button_Hint/Text").GetComponent<engine::TextView>()->text,
              ChallengeHint::Caption());
}

}  // namespace
