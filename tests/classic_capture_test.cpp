// Captures and shared squares: who is captured where, the walk back home and its single extra
// throw, and how tokens sharing a square are drawn.
#include <algorithm>
#include <cmath>

#include "classic_fixture.h"

namespace {

// Seat 0's ring square g as a position index of seat s.
int IndexOf(int seat, int g) { return ((g - 13 * seat) % 52 + 52) % 52; }

// The parameter is the number of tokens put on the one square.
class SharedSquareLayout : public ::testing::TestWithParam<int> {};

TEST_P(SharedSquareLayout, TokensOnOneSquareShrinkAndSpreadInSearchOrder) {
    const int n = GetParam();
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    // A ring number as seat 0 counts it. The same square is index 47, 34 and 21 on the paths of
    // seats 1, 2 and 3, hence IndexOf below.
    const int safeSquare = 8;
    std::vector<OfflineTokenHandler*> group;  // search order: seats in play order, then token ids
    // The group must be filled in the order the layout searches, since a token's place in it
    // selects the expected offset and layer. With n = 6 it holds seat 0's four tokens and then
    // tokens 0 and 1 of seat 1.
    for (int s = 0; s < 4; ++s)
        for (int t = 0; t < 4; ++t)
            if (static_cast<int>(group.size()) < n) {
                f.Place(s, t, IndexOf(s, safeSquare));
                group.push_back(&f.Token(s, t));
            }
    f.manager().CheckTokenOnSameSquare(safeSquare, false);

    const auto& offsets = GlobalStorage::instance->TogetherAdjustmentPosition;
    for (int i = 0; i < n; ++i) {
        engine::GameObject& obj = group[static_cast<size_t>(i)]->gameObject();
        const std::string layer = obj.Find("ColorDot")->GetComponent<engine::SpriteView>()->sortingLayer;
        // A lone token keeps full size and the unshared layer. It has to leave the loop here,
        // because the offset row n - 2 would be -1.
        if (n == 1) {
            EXPECT_FLOAT_EQ(obj.localScale.x, 1.0f);
            EXPECT_EQ(layer, "TSL_9");
            EXPECT_FALSE(group[0]->isTokenTogetherOnSameSquare);
            continue;
        }
        // 1 - n/13 up to eight; larger groups keep the size of eight instead of shrinking to
        // nothing at 13 and turning over beyond.
        EXPECT_FLOAT_EQ(obj.localScale.x, n <= 8 ? 1.0f - n / 13.0f : 5.0f / 13.0f) << n;
        EXPECT_TRUE(group[static_cast<size_t>(i)]->isTokenTogetherOnSameSquare);
        if (n <= 8) {
            // Rows start at groups of two, so three tokens use row 1, at a scale of 10/13.
            EXPECT_TRUE(engine::Near(obj.localPosition, offsets[static_cast<size_t>(n - 2)][static_cast<size_t>(i)])) << n << "/" << i;
            EXPECT_EQ(layer, "TSL_" + std::to_string(i + 1));
        } else {
            // No offsets for more than eight: the old offset and layer stay.
            EXPECT_TRUE(engine::Near(obj.localPosition, {}));
            EXPECT_EQ(layer, "TSL_9");
        }
        // The layer was read from ColorDot alone; the other sprites must share it, or parts of one
        // token would be drawn between parts of its neighbours.
        for (const char* part : OfflineTokenHandler::kSpriteNames)
            EXPECT_EQ(obj.Find(part)->GetComponent<engine::SpriteView>()->sortingLayer, layer);
    }
}

// Up to all sixteen tokens of a four-seat match on one safe square.
INSTANTIATE_TEST_SUITE_P(OneToSixteen, SharedSquareLayout, ::testing::Range(1, 17));

// index counts along the token's own seat's path, not seat 0's, so the same square has a different
// index for each seat.
struct Opponent {
    int seat, token, index;
};

// The square landed on is from + value, and the entries in on must be placed there already
// converted to their own seat's index.
struct LandingCase {
    const char* name;
    int from, value;          // seat 0's token 0
    std::vector<Opponent> on;  // other tokens on the landing square
    int captured;              // how many are sent home
};

class LandingTest : public ::testing::TestWithParam<LandingCase> {};

TEST_P(LandingTest, OpponentsOffTheSafeSquaresAreCapturedTheRestShare) {
    const LandingCase& c = GetParam();
    // Vibration is switched on because the test counts vibrations to tell how often the dice was
    // given.
    ClassicFixture f(7, {1080, 1920}, /*vibrationOn=*/true);
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    // The other three tokens are home at 56, so token 0 is the one that can move, even on a 6.
    f.PlaceAll(0, {c.from, 56, 56, 56});
    for (const Opponent& o : c.on) f.Place(o.seat, o.token, o.index);
    // The older slot gets a real value, so the -1 expected after a capture is a visible change.
    f.Seat(0).last2DiceValueArray = {3, c.value};
    f.Seat(0).dice()->SetTouchable(false);
    const int vibrationsBefore = f.device.vibrations;

    f.Throw(c.value);
    // A single movable token can set off without a touch, in which case nothing is offered.
    if (!f.OfferedTokens(0).empty()) f.TouchToken(0, 0);
    // A move takes 0.2 s plus 0.2 s per square, so a 4 arrives after 1.0 s.
    f.RunFor(0.2 + 0.2 * c.value);  // arrival
    const int landing = c.from + c.value;
    const bool sixThrown = c.value == 6;
    if (c.captured > 0) {
        // One walk-back runs for each captured token. The index checked below is already -1 while
        // the token is still on its way, so the rules and the picture differ until the walk ends.
        EXPECT_EQ(f.manager().runningWalkBacks(), c.captured);
        EXPECT_EQ(f.Seat(0).last2DiceValueArray[0], -1) << "a capture clears the older throw";
        EXPECT_EQ(f.Heard("tokenKill"), c.captured);
        for (const Opponent& o : c.on) {
            if (o.seat != 0) {
                EXPECT_EQ(f.Token(o.seat, o.token).currentPositionIndex, -1) << "in its yard at once";
            }
        }
        EXPECT_FALSE(f.Seat(0).dice()->touchable()) << "the match waits for the walk-back";
    } else {
        EXPECT_EQ(f.manager().runningWalkBacks(), 0);
        for (const Opponent& o : c.on) EXPECT_EQ(f.Token(o.seat, o.token).currentPositionIndex, o.index);
        // The arriving token counts too: one token already there makes two, so the scale is 11/13,
        // and two make it 10/13.
        const float scale = 1 - (1 + static_cast<float>(c.on.size())) / 13.0f;
        EXPECT_FLOAT_EQ(f.Token(0, 0).gameObject().localScale.x, scale) << "shared, not captured";
    }
    f.Settle();
    // After the landing the dice is given exactly once, whatever it captured.
    EXPECT_EQ(f.device.vibrations - vibrationsBefore, 1) << c.name;
    // A capture or a six keeps the turn with seat 0. The start square case captures nobody but is
    // a six, so the turn stays there as well.
    if (c.captured > 0 || sixThrown) {
        EXPECT_EQ(f.TurnId(), 0);
    } else {
        EXPECT_EQ(f.TurnId(), 1);
    }
    EXPECT_EQ(f.Token(0, 0).currentPositionIndex, landing);
    EXPECT_EQ(f.manager().runningWalkBacks(), 0);
}

// Squares 8 and 13 are the safe ones here; 13 is seat 1's start, its index 0. Square 9 is open,
// and is index 48, 35 and 22 for seats 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Table, LandingTest,
    ::testing::Values(
        LandingCase{"one opponent off a safe square", 5, 4, {{2, 0, IndexOf(2, 9)}}, 1},
        LandingCase{"two tokens of one opponent", 5, 4, {{2, 0, IndexOf(2, 9)}, {2, 3, IndexOf(2, 9)}}, 2},
        LandingCase{"opponents of two seats off a safe square", 5, 4, {{1, 0, IndexOf(1, 9)}, {3, 2, IndexOf(3, 9)}}, 2},
        LandingCase{"one opponent on a safe square", 4, 4, {{2, 0, IndexOf(2, 8)}}, 0},
        LandingCase{"opponents on a start square", 7, 6, {{1, 0, 0}, {1, 1, 0}}, 0},
        LandingCase{"an own token off a safe square", 5, 4, {{0, 1, 9}}, 0},
        LandingCase{"a six onto an opponent", 3, 6, {{3, 1, IndexOf(3, 9)}}, 1}));

TEST(WalkBack, TheCapturedTokenRunsHomeAndTheCapturerThrowsOnce) {
    ClassicFixture f(7, {1080, 1920}, /*vibrationOn=*/true);
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    // Seat 2 starts 26 squares on, so 9 - 26 = -17, which wraps to 35.
    const int q = 35;  // seat 2's index of global square 9
    f.PlaceAll(0, {5, 56, 56, 56});
    f.PlaceAll(2, {q, q, -1, -1});
    // Locked beforehand, so an open dice later on shows that the walk-back gave it.
    f.Seat(0).dice()->SetTouchable(false);
    f.Throw(4);
    f.RunFor(1.0);
    // The 4 has just landed, after 0.2 + 4 * 0.2 = 1.0 s; the times below count from here.
    const double captureTime = f.Now();
    const auto& path2 = GlobalStorage::instance->playersPathPositions[2];
    const auto& yard2 = GlobalStorage::instance->playerInitialPositions[2];
    const int vibrations = f.device.vibrations;

    // The first 0.05 s step ends on the token's own square, so after ten steps it is nine squares
    // back, at 26.
    f.RunUntil(captureTime + 0.05 * 10);
    EXPECT_TRUE(engine::Near(f.Token(2, 0).tokenRoot().localPosition, path2[q - 9])) << "running backwards";
    // Square 1 is reached after q steps, 1.75 s, and the hop into the yard takes another 0.1 s.
    f.RunUntil(captureTime + q * 0.05 + 0.1);
    EXPECT_TRUE(engine::Near(f.Token(2, 0).tokenRoot().localPosition, yard2[0]));
    EXPECT_TRUE(engine::Near(f.Token(2, 1).tokenRoot().localPosition, yard2[1]));
    EXPECT_FLOAT_EQ(f.Token(2, 0).gameObject().localScale.x, 1.0f);
    EXPECT_FALSE(f.Token(2, 0).isTokenTogetherOnSameSquare);
    // The dice opens 0.5 s after the last path step, 2.25 s in all. Checking 0.01 s before and
    // then on time pins the moment from both sides.
    f.RunUntil(captureTime + q * 0.05 + 0.5 - 0.01);
    EXPECT_FALSE(f.Seat(0).dice()->touchable());
    f.RunUntil(captureTime + q * 0.05 + 0.5);
    EXPECT_TRUE(f.Seat(0).dice()->touchable());
    EXPECT_EQ(f.device.vibrations, vibrations + 1) << "two walk-backs, one throw";
    EXPECT_FALSE(f.scene.StepToNextDue()) << "nothing else pending";
}

TEST(WalkBack, ATokenCapturedOnItsFirstSquareIsHomeAfterOneStep) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(0, {23, 56, 56, 56});
    // Seat 2's index 1 is 26 + 1 = 27, where 23 + 4 lands.
    f.PlaceAll(2, {1, -1, -1, -1});  // global square 27
    f.Seat(0).dice()->SetTouchable(false);
    f.Throw(4);
    f.RunFor(1.0);
    const double captureTime = f.Now();
    // One step of 0.05 s and the 0.1 s hop; the dice follows at 0.05 + 0.5 = 0.55 s.
    f.RunUntil(captureTime + 0.15);
    EXPECT_TRUE(engine::Near(f.Token(2, 0).tokenRoot().localPosition, GlobalStorage::instance->playerInitialPositions[2][0]));
    f.RunUntil(captureTime + 0.54);
    EXPECT_FALSE(f.Seat(0).dice()->touchable());
    f.RunUntil(captureTime + 0.55);
    EXPECT_TRUE(f.Seat(0).dice()->touchable());
}

TEST(WalkBack, QuickRulesFirstCaptureOpensTheHomePath) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::QUICK_MODE, 0});
    f.PlaceAll(0, {21, 56, 56, 56});
    // The token stands at -2, a negative index that is still on the ring, and 21 + 4 = 25 hits it.
    f.PlaceAll(2, {-2, -1, -1, -1});  // seat 2's square before its start: global 25
    f.Seat(0).dice()->SetTouchable(false);
    f.Throw(4);
    f.RunFor(1.0);
    engine::GameObject& block = *f.Seat(0).myPathBlockImage;
    // Opening the path sets the flag, hides the block, ends its tween and puts its rotation back
    // to 0, all by the time of the capture.
    EXPECT_TRUE(f.Seat(0).isAllowToEnterTokenIntoHomePath);
    EXPECT_FALSE(block.activeSelf());
    EXPECT_FALSE(f.scene.tweens().IsTweening(block));
    EXPECT_EQ(block.localEulerAngles.z, 0.0f);
    EXPECT_FALSE(f.Seat(2).isAllowToEnterTokenIntoHomePath) << "only the capturer's path opens";

    // A token captured round the ring walks back from its position 50.
    const double captureTime = f.Now();
    f.RunUntil(captureTime + 0.05);
    EXPECT_TRUE(engine::Near(f.Token(2, 0).tokenRoot().localPosition, GlobalStorage::instance->playersPathPositions[2][50]));
    // Fifty steps take 2.5 s, so the dice is due 3.0 s after the capture.
    f.RunUntil(captureTime + 50 * 0.05 + 0.49);
    EXPECT_FALSE(f.Seat(0).dice()->touchable());
    f.RunUntil(captureTime + 50 * 0.05 + 0.5);
    EXPECT_TRUE(f.Seat(0).dice()->touchable());
}


TEST(WalkBack, ACapturedTokenFromASharedSquareHopsHomeWithAnOvershootAtFullSize) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    const int q = 35;  // seat 2's index of global square 9
    f.PlaceAll(0, {5, 56, 56, 56});
    f.PlaceAll(2, {q, q, -1, -1});
    f.GiveTurnTo(2);  // laid out side by side as their own seat's square
    f.manager().CheckTokenOnSameSquare(9, false);
    f.GiveTurnTo(0);
    OfflineTokenHandler& captured = f.Token(2, 1);
    // Both preconditions are needed: without a real offset and the shared mark at the start, the
    // closing checks would pass even if the walk home reset nothing.
    ASSERT_TRUE(captured.isTokenTogetherOnSameSquare);
    ASSERT_FALSE(engine::Near(captured.gameObject().localPosition, {}));
    f.Seat(0).dice()->SetTouchable(false);
    f.Throw(4);
    f.RunFor(0.2 + 4 * 0.2);
    const double captureTime = f.Now();

    // The hop from square 1 to the yard spot, watched at 60 frames a second.
    const engine::Vec3 from = GlobalStorage::instance->playersPathPositions[2][1];
    const engine::Vec3 yard = GlobalStorage::instance->playerInitialPositions[2][1];
    const engine::Vec3 way = yard - from;
    const float length = std::sqrt(way.x * way.x + way.y * way.y);
    // Stops one step before square 1, so the sampling covers the hop from its first moment.
    f.RunUntil(captureTime + (q - 1) * 0.05);
    float furthest = 0;
    const double hopEnd = captureTime + q * 0.05 + 0.1;
    // The small tolerance keeps rounding in the summed times from causing one more tiny step. The
    // last step is shortened to end exactly at hopEnd, where the token must be at rest in the
    // yard.
    while (f.Now() < hopEnd - 1e-9) {
        f.scene.Step(std::min(1.0 / 60, hopEnd - f.Now()));
        const engine::Vec3 d = captured.tokenRoot().localPosition - from;
        // Projects the token's distance from square 1 onto the straight line to the yard, so a
        // value above length means it has gone past the spot. The maximum is kept because the
        // token comes back before the hop ends.
        furthest = std::max(furthest, (d.x * way.x + d.y * way.y) / length);
    }
    EXPECT_GT(furthest, length * 1.02f) << "the ease-out-back hop passes the yard spot before it settles";
    EXPECT_TRUE(engine::Near(captured.tokenRoot().localPosition, yard));
    EXPECT_FLOAT_EQ(captured.gameObject().localScale.x, 1.0f);
    EXPECT_TRUE(engine::Near(captured.gameObject().localPosition, {})) << "no shared-square offset left";
    EXPECT_FALSE(captured.isTokenTogetherOnSameSquare);
}

}  // namespace
