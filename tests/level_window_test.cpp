// A level as a player meets it in a window: resizes, the panels around a level, and what the
// level tells the player.
#include <gtest/gtest.h>

#include "challenge_fixture.h"
#include "challenge/challenge_rules.h"
#include "challenge/level_tips.h"
#include "classic/play_area_shape.h"
#include "scene/challenge_play_area.h"

namespace {

// Plays challenge levels through a simulated window and checks what the player sees and can touch.
// A test describes its levels as text, starts the app with them, enters one with PlayLevel, then
// acts by throws, touches and taps and reads the answer from scene objects. The dice's place is
// worked out in two ways, from the object's world position and from the layout's canvas point, and
// the geometry tests need both to agree. The starting size goes into device.screenSize before the
// app starts; a later change goes through Resize, so that the scene hears of it.
class LevelWindow : public ChallengeFixture {
protected:
    // One token on position 0 and 20 throws. The restart test counts on both numbers: a throw of 3
    // leaves 19 throws and position 3, and a restart must bring back 20 and 0.
    void StartOneLevel() { StartWithLevels(File({Level(1, 20, 1, "{\"token_pos\":0}")})); }
    engine::GameObject& Dice() const { return Obj("World/GamePlay/ChallengeDice"); }
    // Where the dice is meant to be drawn: its place on the canvas.
    engine::Vec2 DiceScreenPoint() const {
        // Worked out from the layout and not from the dice object, so comparing it with
        // WorldToScreen(Dice().position()) can fail when the two drift apart. It depends on the
        // current canvas size, so a value kept from before a resize is stale.
        return scene->CanvasToScreen(scene::challenge_layout::DiceCanvasPoint(scene->CanvasSize()));
    }
    void Resize(engine::Vec2 size) {
        // The size is stored before the scene is notified, and a frame runs before the caller
        // measures anything.
        device.screenSize = size;
        scene->NotifyScreenSizeChanged();
        Frame();
    }
};

TEST_F(LevelWindow, AfterResizesTheDiceStaysWhereItIsDrawnAndAnswersThere) {
    device.screenSize = {540, 1170};
    StartOneLevel();
    ASSERT_TRUE(PlayLevel(0));
    const engine::Vec2 drawnAt = scene->WorldToScreen(Dice().position());
    EXPECT_NEAR(drawnAt.x, DiceScreenPoint().x, 1);
    EXPECT_NEAR(drawnAt.y, DiceScreenPoint().y, 1);

    // Landscape, back to portrait, then nearly square: each layout is reached from another one, so
    // a fit that works only from the starting size fails here.
    for (engine::Vec2 size : {engine::Vec2{1170, 540}, engine::Vec2{540, 1170}, engine::Vec2{900, 1000}}) {
        SCOPED_TRACE(size.x);
        Resize(size);
        const engine::Vec2 at = scene->WorldToScreen(Dice().position());
        EXPECT_NEAR(at.x, DiceScreenPoint().x, 1);
        EXPECT_NEAR(at.y, DiceScreenPoint().y, 1);
        // Being drawn in the right place is not enough: the collider has to have moved along with
        // the picture, and nothing else may lie in front of it.
        EXPECT_EQ(scene->ColliderAt(DiceScreenPoint()), &Dice());
    }
    Resize({540, 1170});
    // The speaker's count runs on through the test, so the touch is judged by the difference of
    // one.
    const int rolls = speaker.HeardCount("rollDice");
    scene->Touch(DiceScreenPoint());
    Frame();
    EXPECT_EQ(speaker.HeardCount("rollDice"), rolls + 1) << "the touch where the dice is drawn throws it";
}

// A wide window gives the board the height, as a match does, with the task, the dice and the
// counter in a column beside it; the dice answers where it is drawn there too.
TEST_F(LevelWindow, LandscapeTheBoardTakesTheHeightAndThePartsStandBesideIt) {
    // Screen pixels with y growing downwards, so top is the smaller number. The comparisons in
    // Overlaps are strict: a part ending at x = 100 and another starting at 100 only touch and do
    // not overlap.
    struct Rect {
        float left, top, right, bottom;
        bool Overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
        // Half a pixel of slack absorbs rounding in the conversions: on a window 540 high, a
        // bottom edge at 540.5 still counts as inside.
        bool Inside(engine::Vec2 s) const { return left >= -0.5f && top >= -0.5f && right <= s.x + 0.5f && bottom <= s.y + 0.5f; }
    };
    // On the canvas y grows upwards, so the top left corner is the centre minus half the width and
    // plus half the height. CanvasToScreen turns that into the downward y that Rect expects.
    auto canvasRect = [this](const std::string& name) {
        const engine::GameObject& part = Obj(std::string(kGameUi) + "/" + name);
        const engine::Vec2 size = part.GetComponent<engine::UiRect>()->size;
        const engine::Vec3 c = part.position();
        const engine::Vec2 a = scene->CanvasToScreen({c.x - size.x / 2, c.y + size.y / 2});
        const engine::Vec2 b = scene->CanvasToScreen({c.x + size.x / 2, c.y - size.y / 2});
        return Rect{a.x, a.y, b.x, b.y};
    };
    auto boardRect = [this] {
        const engine::GameObject& board = Obj("World/GamePlay/Board/BoardImage");
        // The picture's size is in its own units; the world scale brings in whatever the layout
        // did to the board. One half serves both axes, as the picture is square.
        const float half = play_area_shape::kBoardPictureUnits / 2 * board.lossyScale().x;
        const engine::Vec2 a = scene->WorldToScreen(board.position() + engine::Vec3{-half, half, 0});
        const engine::Vec2 b = scene->WorldToScreen(board.position() + engine::Vec3{half, -half, 0});
        return Rect{a.x, a.y, b.x, b.y};
    };
    for (engine::Vec2 screen : {engine::Vec2{1170, 540}, engine::Vec2{1280, 720}, engine::Vec2{1920, 1080}}) {
        SCOPED_TRACE(screen.x);
        // Every size starts again from an upright phone, so the wide layout is always reached by a
        // resize with the level already open.
        device.screenSize = {540, 1170};
        StartOneLevel();
        ASSERT_TRUE(PlayLevel(0));
        // Measured before the resize and used only in the failure message, to show how much height
        // the board had upright.
        const float portraitShare = (boardRect().bottom - boardRect().top) / 1170;
        Resize(screen);
        const Rect board = boardRect();
        // In a window 540 high the board must be taller than 432 pixels.
        EXPECT_GT((board.bottom - board.top) / screen.y, 0.8f) << "against " << portraitShare << " of a phone's height";
        EXPECT_TRUE(board.Inside(screen));
        EXPECT_GT(board.top, canvasRect("UpperPanel").bottom - 0.5f) << "under the top bar";
        const engine::Vec2 dice = DiceScreenPoint();
        // The dice stands under World, where canvasRect cannot measure it, so a square of 80
        // pixels around its layout point takes its place in the overlap checks.
        const Rect diceRect{dice.x - 40, dice.y - 40, dice.x + 40, dice.y + 40};
        for (const Rect& part : {canvasRect("Task"), canvasRect("DiceCounter"), canvasRect("Button_Settings"), diceRect}) {
            EXPECT_FALSE(part.Overlaps(board));
            EXPECT_TRUE(part.Inside(screen));
        }
        EXPECT_FALSE(canvasRect("Task").Overlaps(canvasRect("DiceCounter")));
        EXPECT_FALSE(canvasRect("Button_Settings").Overlaps(canvasRect("DiceCounter")));
        EXPECT_FALSE(canvasRect("Button_Settings").Overlaps(diceRect));
        // The square above came from the layout alone; this ties the real dice to the same point
        // before it is touched.
        EXPECT_NEAR(scene->WorldToScreen(Dice().position()).x, dice.x, 1);
        EXPECT_NEAR(scene->WorldToScreen(Dice().position()).y, dice.y, 1);
        const int rolls = speaker.HeardCount("rollDice");
        scene->Touch(dice);
        Frame();
        EXPECT_EQ(speaker.HeardCount("rollDice"), rolls + 1) << "the touch where the dice is drawn throws it";
    }
}

TEST_F(LevelWindow, TheFailedLevelPanelSaysWhy) {
    const std::string message = std::string(kGameUi) + "/overPanel/BG/Text_Message";
    // Looks the label up on each call, so no reference is held across the second StartWithLevels.
    auto text = [&] { return Obj(message).GetComponent<engine::TextView>()->text; };

    // A bomb with throws to spare, then the throws run out on the level played again.
    StartWithLevels(File({Level(1, 30, 1, "{\"token_pos\":10}", "{\"bomb_pos\":12}")}));
    ASSERT_TRUE(PlayLevel(0));
    // The token goes from 10 to 12, right onto the bomb, with 29 of the 30 throws left.
    Move(2, 0);
    ASSERT_TRUE(Failed());
    EXPECT_EQ(text(), ChallengeUIHandler::kBombText);
    EXPECT_EQ(Budget(), "29") << "the bomb, not the budget, ended it";

    StartWithLevels(File({Level(1, 2, 1, "{\"token_pos\":10}")}));
    ASSERT_TRUE(PlayLevel(0));
    // Two throws of 1 take the token from 10 to 12 and use up the budget short of home. This level
    // has no bomb, so only the throws can end it.
    Move(1, 0);
    Move(1, 0);
    ASSERT_TRUE(Failed());
    EXPECT_EQ(text(), ChallengeUIHandler::kOutOfThrowsText);
}

TEST_F(LevelWindow, RestartAsksBeforeThrowingAwayALevelInProgress) {
    const std::string restart = std::string(kGameUi) + "/UpperPanel/Button_Restart";
    StartOneLevel();
    ASSERT_TRUE(PlayLevel(0));
    ASSERT_TRUE(Tap(restart));
    EXPECT_FALSE(Shown("Quit_Panel")) << "nothing thrown yet: restarts at once";

    // One throw is enough to make the level count as in progress, and it sets the values that No
    // must keep: 19 throws left and position 3.
    Move(3, 0);
    ASSERT_EQ(Budget(), "19");
    ASSERT_TRUE(Tap(restart));
    ASSERT_TRUE(Shown("Quit_Panel"));
    EXPECT_EQ(Obj("Quit_Panel/BG/Title").GetComponent<engine::TextView>()->text, "Restart");
    EXPECT_EQ(QuitText(), ChallengeUIHandler::kRestartText);
    // The touch is sent only if the dice claims to be ready; either a dice that is not ready or a
    // touch that hits no collider will do.
    EXPECT_FALSE(DiceReady() && scene->Touch(DiceScreenPoint()).collider) << "the level waits behind it";
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_No"));
    EXPECT_EQ(Budget(), "19") << "no keeps the level";
    EXPECT_EQ(TokenAt(0).currentPositionIndex, 3);

    ASSERT_TRUE(Tap(restart));
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_Yes"));
    EXPECT_FALSE(Shown("Quit_Panel"));
    EXPECT_EQ(Budget(), "20");
    EXPECT_EQ(TokenAt(0).currentPositionIndex, 0);
    EXPECT_TRUE(Shown(kGameUi)) << "still in the level";

    // The quit question afterwards is the quit question again.
    BackKey();
    // Both questions share Quit_Panel, so the title and the action behind Yes have to be set at
    // each opening. If the restart's were left over, Yes would start the level again and the main
    // menu would not show.
    EXPECT_EQ(Obj("Quit_Panel/BG/Title").GetComponent<engine::TextView>()->text, "Quit");
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_Yes"));
    EXPECT_TRUE(Shown("MainMenu_Panel"));
}

TEST_F(LevelWindow, HintAndRestartStandWellApart) {
    StartOneLevel();
    ASSERT_TRUE(PlayLevel(0));
    // side is -1 for the left edge and 1 for the right: a button centred at 300 and 80 wide gives
    // 260 and 340.
    auto edge = [&](const char* name, float side) {
        engine::GameObject& b = Obj(std::string(kGameUi) + "/UpperPanel/" + name);
        return b.position().x + side * b.GetComponent<engine::UiRect>()->size.x / 2;
    };
    // The difference is signed, so the check also fails if Restart stands to the left of Hint.
    EXPECT_GE(edge("Button_Restart", -1) - edge("Button_Hint", 1), 100) << "canvas units between them";
}

TEST_F(LevelWindow, AThrowThatMovesNoTokenSaysNoMoveUntilTheNextThrow) {
    const std::string notice = std::string(kGameUi) + "/Text_NoMove";
    StartWithLevels(File({Level(1, 10, 1, "{\"token_pos\":53}")}));
    ASSERT_TRUE(PlayLevel(0));
    EXPECT_FALSE(Shown(notice));
    Throw(5);  // 53 + 5 is past the last square
    EXPECT_TRUE(Shown(notice));
    // A throw that moves nothing is still paid for: 10 becomes 9.
    EXPECT_EQ(Budget(), "9");
    EXPECT_TRUE(DiceReady());
    // 53 + 2 is a legal move, and the notice must go at the throw itself, before the token is
    // touched.
    Throw(2);
    EXPECT_FALSE(Shown(notice)) << "a throw that moves a token";
    TouchToken(0);
    RunUntilIdle();
    // The token now stands on 55, and 55 + 6 is again past the last square.
    Throw(6);
    EXPECT_TRUE(Shown(notice));
    ASSERT_TRUE(Tap(std::string(kGameUi) + "/UpperPanel/Button_Restart"));
    // Throws have been made, so the restart asks first and needs this answer.
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_Yes"));
    EXPECT_FALSE(Shown(notice)) << "a new start clears it";
}

TEST_F(LevelWindow, TheDiceShowsThatItWaitsForAThrow) {
    const std::string cue = std::string(kGameUi) + "/ThrowCue";
    StartWithLevels(File({Level(1, 10, 1, "{\"token_pos\":10}")}));
    ASSERT_TRUE(PlayLevel(0));
    EXPECT_TRUE(Shown(cue));
    engine::GameObject& arrow = Obj(cue + "/Arrow");
    EXPECT_TRUE(arrow.GetComponent<engine::Animator>()->isPlaying());
    // It points at the dice from beside it.
    EXPECT_LT(Obj(cue).position().x, scene::challenge_layout::DiceCanvasPoint(scene->CanvasSize()).x);
    EXPECT_NEAR(Obj(cue).position().y, scene::challenge_layout::DiceCanvasPoint(scene->CanvasSize()).y, 1);

    // Throw leaves the token unmoved, which holds the level at the point where a token must be
    // chosen. The touch below ends that wait.
    Throw(3);
    EXPECT_FALSE(Shown(cue)) << "a token to choose, not a throw to make";
    TouchToken(0);
    RunUntilIdle();
    EXPECT_TRUE(Shown(cue));
}

TEST_F(LevelWindow, TheTaskSaysThatABombEndsTheLevel) {
    Challange level;
    level.level_info = "Bring 1 token home in 9 throws.";
    EXPECT_EQ(challenge::TaskText(level), "Bring 1 token home in 9 throws.");
    // The task text stays as written and the warning is added after it as soon as the level has a
    // bomb.
    level.bomb.push_back({12});
    EXPECT_EQ(challenge::TaskText(level), "Bring 1 token home in 9 throws. A bomb ends the level.");
}

TEST_F(LevelWindow, NewSquaresAreExplainedOncePerKindOnTheFirstLevelWithThem) {
    tipsRead = false;
    // What has been read must outlast the RestartApp calls below.
    UseSettingsFile();
    const std::string tip = std::string(kGameUi) + "/TipPanel";
    const std::string plus = "{\"pos\":20,\"val\":3}", dice = "{\"dice_value\":2,\"dice_pos\":25}";
    settings->SetInt("CheckComplete", 1);
    StartWithLevels(File({Level(1, 10, 1, "{\"token_pos\":10}"),
                          Level(2, 10, 1, "{\"token_pos\":10}", "", "", "", plus),
                          Level(3, 10, 1, "{\"token_pos\":10}", "", "", dice, plus)}));
    auto tipText = [&] { return Obj(tip + "/BG/Text").GetComponent<engine::TextView>()->text; };

    ASSERT_TRUE(PlayLevel(0));
    EXPECT_FALSE(Shown(tip)) << "nothing new on level 1";
    Ui().Home_Button();

    ASSERT_TRUE(PlayLevel(1));  // the note opens once the pieces have popped in
    ASSERT_TRUE(Shown(tip));
    EXPECT_EQ(tipText(), LevelTips::kPlusMinusTip);
    EXPECT_EQ(StackTop(), Find(tip));
    scene->Touch(DiceScreenPoint());
    Frame();
    // Nothing has been thrown in this test so far, so the count can be compared with zero itself.
    EXPECT_EQ(speaker.HeardCount("rollDice"), 0) << "the level waits behind the note";
    ASSERT_TRUE(Tap(tip + "/BG/Button_Ok"));
    EXPECT_FALSE(Shown(tip));
    EXPECT_EQ(StackSize(), 0u);
    // No throw has been made, so this restarts at once, without the question.
    ASSERT_TRUE(Tap(std::string(kGameUi) + "/UpperPanel/Button_Restart"));
    EXPECT_FALSE(Shown(tip)) << "once per kind";
    Ui().Home_Button();

    // A level left before its note opens keeps the note for its next start.
    ASSERT_TRUE(PlayLevel(2));
    ASSERT_TRUE(Shown(tip));
    ASSERT_TRUE(Tap(tip + "/BG/Button_Ok"));
    Ui().Home_Button();
    // Marks the extra dice note as unread again; the one for plus squares stays read since level
    // 2.
    settings->SetInt(LevelTips::kExtraDiceSeenKey, 0);
    OpenLevelScreen();
    // Taps the tile directly, since PlayLevel would wait until the note is open, and the level has
    // to be left before that.
    TapObject(Tile(2));
    Ui().Home_Button();
    // Gives a note that is still pending the time to open. If leaving did not cancel it, it would
    // show up over the menus here.
    Advance(2);
    EXPECT_FALSE(Shown(tip));
    // The mark may be set only when the note is really shown, or the player would never get to
    // read it.
    EXPECT_EQ(settings->GetInt(LevelTips::kExtraDiceSeenKey, 0), 0);

    // Level 3 has both kinds: only the dice squares are new. Read after a restart of the app.
    RestartApp();
    ASSERT_TRUE(PlayLevel(2));
    ASSERT_TRUE(Shown(tip));
    EXPECT_EQ(tipText(), LevelTips::kExtraDiceTip);
    BackKey();
    EXPECT_FALSE(Shown(tip)) << "the back key closes it";
    EXPECT_TRUE(Shown(kGameUi));
    RestartApp();
    // Closing with the back key counts as reading, and that too is remembered across a restart.
    ASSERT_TRUE(PlayLevel(2));
    EXPECT_FALSE(Shown(tip));
}

}  // namespace
