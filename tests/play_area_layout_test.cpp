// The play area on screens of different shapes: the board fits between the seat cards, and each
// seat dice stands on its holder, also after the window changes shape during a match.
#include <gtest/gtest.h>

#include <string>

#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "classic/play_area_shape.h"
#include "game_fixture.h"
#include "scene/play_area.h"

namespace {

// Measures the laid-out scene in screen pixels and checks how its parts lie to each other. Board,
// dice and tokens live in world units while cards, holders and buttons live in canvas units, so
// the helpers convert both to pixels before they are compared. A test sets the device's size, then
// either starts the app or notifies the scene of the change, and measures after that. On the
// screen y grows downwards, in the world and on the canvas upwards, which is why a top edge is a
// plus half height before conversion and the smaller number after it.
struct ScreenRect {
    float left, top, right, bottom;
    // Strict comparisons let rectangles share an edge: a card ending at x 200 does not overlap a
    // board starting at 200.
    bool Overlaps(const ScreenRect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    // Half a pixel of slack absorbs rounding, so on a screen 1080 wide a right edge of 1080.4
    // still counts as inside.
    bool Inside(engine::Vec2 screen) const { return left >= -0.5f && top >= -0.5f && right <= screen.x + 0.5f && bottom <= screen.y + 0.5f; }
};

class PlayAreaLayoutTest : public GameFixture {
protected:
    // The panel is opened before the choice of players and the start. Four players are chosen so
    // that seats 0 to 3 have a card to measure; the closing frame lets the new match settle.
    void StartComputerMatch() {
        OfflineMainMenuCanvas::instance->ComputerPanelOpen();
        OfflineMainMenuCanvas::instance->CompuerPanelPlayerSelectMethod(4);
        OfflineMainMenuCanvas::instance->PlayWithComputer();
        Frame();
    }
    ScreenRect BoardOnScreen() const {
        const engine::GameObject& board = Obj("OfflineLudoBoard");
        // Half the board's side in world units, with the scale of its parents included: at scale 1
        // the square is 5.25 wide.
        float half = 2.625f * board.lossyScale().x;
        engine::Vec2 a = scene->WorldToScreen(board.position() + engine::Vec3{-half, half, 0});
        engine::Vec2 b = scene->WorldToScreen(board.position() + engine::Vec3{half, -half, 0});
        return {a.x, a.y, b.x, b.y};
    }
    ScreenRect CardOnScreen(int seat) const {
        engine::GameObject& card = *OfflineGamePlayManager::instance->allPlayers[static_cast<size_t>(seat)]->myProfileParent;
        engine::Vec2 size = card.GetComponent<engine::UiRect>()->size;
        engine::Vec3 c = card.position();
        // The position is taken as the card's centre. A card of 200 by 80 at (100, 300) has its
        // top left corner at (0, 340) and its bottom right at (200, 260) on the canvas.
        engine::Vec2 a = scene->CanvasToScreen({c.x - size.x / 2, c.y + size.y / 2});
        engine::Vec2 b = scene->CanvasToScreen({c.x + size.x / 2, c.y - size.y / 2});
        return {a.x, a.y, b.x, b.y};
    }
    // Compares a world object with a canvas point, so it fails when one of the two layouts follows
    // the screen and the other does not. Its fatal check leaves only this helper, not the calling
    // test.
    void ExpectPersonsDiceOnItsHolder(const char* what) {
        engine::GameObject* dice = OfflineGamePlayManager::instance->allPlayers[0]->diceObject();
        ASSERT_TRUE(dice && dice->activeInHierarchy()) << what;
        engine::Vec2 at = scene->WorldToScreen(dice->position());
        engine::Vec2 holder = scene->CanvasToScreen(scene::play_area_layout::DiceHolderCentre(0, scene->CanvasSize()));
        EXPECT_NEAR(at.x, holder.x, 1.0f) << what;
        EXPECT_NEAR(at.y, holder.y, 1.0f) << what;
    }
};

TEST_F(PlayAreaLayoutTest, BoardFitsBetweenTheSeatCardsOnEveryScreenShape) {
    const engine::Vec2 screens[] = {{1080, 1920}, {540, 1170}, {1080, 2340}, {1200, 1600}, {1920, 1080}};
    for (engine::Vec2 screen : screens) {
        // Set before the start, so each round builds the scene for this size instead of refitting
        // an older one.
        device.screenSize = screen;
        StartApp();
        StartComputerMatch();
        ScreenRect board = BoardOnScreen();
        EXPECT_TRUE(board.Inside(screen)) << screen.x << "x" << screen.y;
        for (int seat = 0; seat < 4; ++seat) {
            ScreenRect card = CardOnScreen(seat);
            EXPECT_TRUE(card.Inside(screen)) << screen.x << "x" << screen.y << " seat " << seat;
            EXPECT_FALSE(card.Overlaps(board)) << screen.x << "x" << screen.y << " seat " << seat;
        }
        ExpectPersonsDiceOnItsHolder("at the start");
    }
}

TEST_F(PlayAreaLayoutTest, WideScreensPutTheCardsBesideABoardAsTallAsTheScreenAllows) {
    // 1100x1000 is 1.1 times as wide as high and still expects the portrait layout, while
    // 1024x768, at 1.33, expects landscape. The switch must lie between them.
    const struct {
        engine::Vec2 screen;
        bool landscape;
    } cases[] = {{{1920, 1080}, true}, {{1280, 720}, true}, {{2560, 1080}, true}, {{1024, 768}, true},
                 {{1100, 1000}, false}, {{1000, 1000}, false}, {{1200, 1600}, false}, {{360, 640}, false}};
    for (const auto& c : cases) {
        const engine::Vec2 screen = c.screen;
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        device.screenSize = screen;
        StartApp();
        StartComputerMatch();
        EXPECT_EQ(play_area_shape::IsLandscape(scene->CanvasSize()), c.landscape);
        const ScreenRect board = BoardOnScreen();
        // The bar's height is given in canvas units; the scale turns it into pixels to match the
        // measured board.
        const float topBar = play_area_shape::kTopBarHeight * scene->CanvasScale();
        EXPECT_TRUE(board.Inside(screen));
        EXPECT_GE(board.top, topBar - 0.5f) << "under the top bar";
        const float boardSide = board.bottom - board.top;
        // Landscape has a lower bound instead of an exact side. With a screen 1080 high and a bar
        // of 100 pixels, the board must be taller than 0.8 * 880 = 704.
        if (c.landscape) EXPECT_GT(boardSide, 0.8f * (screen.y - 2 * topBar));  // as tall as it can be
        else EXPECT_NEAR(boardSide, play_area_shape::kPortraitBoardSide * scene->CanvasScale(), 1.0f);
        for (int seat = 0; seat < 4; ++seat) {
            const ScreenRect card = CardOnScreen(seat);
            EXPECT_TRUE(card.Inside(screen)) << "seat " << seat;
            EXPECT_FALSE(card.Overlaps(board)) << "seat " << seat;
            // Seat 0 is at the bottom left, 1 at the top left, 2 at the top right and 3 at the
            // bottom right.
            const bool left = seat == 0 || seat == 1, below = seat == 0 || seat == 3;
            if (c.landscape) {
                EXPECT_TRUE(left ? card.right <= board.left : card.left >= board.right) << "seat " << seat;
                // The whole card must lie in its half of the board's height, not just its centre.
                EXPECT_TRUE(below ? card.top > (board.top + board.bottom) / 2 : card.bottom < (board.top + board.bottom) / 2)
                    << "seat " << seat << " level with its yard";
            } else {
                // In portrait the cards stand fully above or below the board, so left and right
                // are not checked.
                EXPECT_TRUE(below ? card.top >= board.bottom : card.bottom <= board.top) << "seat " << seat;
            }
        }
        // The Back button stays on the top bar, in line with the board's left side.
        const engine::GameObject& back = Obj("TopBar/Button_Back");
        const engine::Vec2 backAt = scene->CanvasToScreen({back.position().x, back.position().y});
        EXPECT_NEAR(backAt.y, topBar / 2, 1.0f);
        // A point 90 canvas units left of the button's position may lie at most one pixel left of
        // the board.
        EXPECT_GE(backAt.x - 90 * scene->CanvasScale(), board.left - 1);
        ExpectPersonsDiceOnItsHolder("at the start");
    }
}

TEST_F(PlayAreaLayoutTest, TapsLandRightAfterEveryChangeOfShape) {
    device.screenSize = {540, 1170};
    StartApp();
    StartComputerMatch();
    OfflinePlayerManager& person = *OfflineGamePlayManager::instance->allPlayers[0];
    // Held through all the shapes below: the app starts once here, so the match and its objects
    // must outlive each change.
    auto* diceCollider = person.diceObject()->GetComponent<engine::TouchCollider2D>();
    // Runs the match on until the person's dice waits for a throw.
    auto untilPersonsThrow = [&] {
        // Steps from one due event to the next and draws a frame when nothing is due. The bound of
        // 20,000 ends a match that never gets to the person's throw, and the assertion after the
        // call reports it.
        for (int i = 0; i < 20000 && !(diceCollider->enabled() && diceCollider->gameObject().activeInHierarchy()); ++i)
            if (!scene->StepToNextDue()) Frame();
    };
    // Touches a world object where it shows now; true when the touch reached it.
    auto tapWorld = [&](engine::GameObject& o) {
        // A real touch, not just a hit test: what it reaches also reacts, so a touched token is
        // played.
        auto hit = scene->Touch(scene->WorldToScreen(o.position()));
        return hit.collider == &o;
    };
    const engine::Vec2 shapes[] = {{1920, 1080}, {360, 640}, {1280, 720}, {1080, 1920}, {1024, 768}, {540, 1170}};
    for (engine::Vec2 shape : shapes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(shape.x)) + "x" + std::to_string(static_cast<int>(shape.y)));
        // The wait comes before the change, so the dice is ready to be touched when the screen
        // takes its new shape.
        untilPersonsThrow();
        ASSERT_TRUE(diceCollider->enabled());
        device.screenSize = shape;
        scene->NotifyScreenSizeChanged();
        ExpectPersonsDiceOnItsHolder("after the change");
        // The dice, where the holder shows on the screen, takes the touch at once.
        const engine::Vec2 holder = scene->CanvasToScreen(scene::play_area_layout::DiceHolderCentre(0, scene->CanvasSize()));
        // Aimed at the holder, not at the dice, and with no frame since the change, so a dice that
        // moved late would be missed. This touch is also the throw that can lead to an offered
        // token below.
        auto hit = scene->Touch(holder);
        ASSERT_EQ(hit.collider, person.diceObject());
        // An offered token takes a touch where it shows too.
        for (int i = 0; i < 600; ++i) {
            bool offered = false;
            for (auto& token : person.myTokens) {
                engine::GameObject* o = token ? &token->gameObject() : nullptr;
                auto* t = o ? o->GetComponent<engine::TouchCollider2D>() : nullptr;
                if (t && t->enabled() && o->activeInHierarchy()) {
                    EXPECT_TRUE(tapWorld(*o));
                    offered = true;
                    // One token is enough: after the touch the turn has moved on, and the others
                    // may no longer be offered.
                    break;
                }
            }
            // A throw may offer no token, so running out of steps is not a failure.
            if (offered || !scene->StepToNextDue()) break;
        }
    }
}

TEST_F(PlayAreaLayoutTest, DiceAndBoardRefitWhenTheScreenChangesShapeDuringAMatch) {
    device.screenSize = {540, 1170};
    StartApp();
    StartComputerMatch();
    device.screenSize = {1080, 1920};
    scene->NotifyScreenSizeChanged();
    Frame();
    ExpectPersonsDiceOnItsHolder("after the resize");
    // The expected scale shrinks as the screen gets taller for its width. Here 1920 / 1080 is
    // 1.7778, which gives 1.779167 / 1.7778, about 1.0008.
    EXPECT_NEAR(Obj("OfflineLudoBoard").localScale.x, 1.779167f / (1920.0f / 1080.0f), 1e-4f);
    for (int seat = 0; seat < 4; ++seat) EXPECT_FALSE(CardOnScreen(seat).Overlaps(BoardOnScreen())) << seat;
}


TEST_F(PlayAreaLayoutTest, AMinimisedWindowLeavesTheBoardAsItWas) {
    device.screenSize = {540, 1170};
    StartApp();
    StartComputerMatch();
    const float before = Obj("OfflineLudoBoard").localScale.x;
    device.screenSize = {0, 0};
    scene->NotifyScreenSizeChanged();
    // Compared exactly, since the scale must be left alone and not worked out again from a size of
    // zero.
    EXPECT_EQ(Obj("OfflineLudoBoard").localScale.x, before);
}


TEST_F(PlayAreaLayoutTest, MenuCornerButtonsFollowTheScreenAndTakeTaps) {
    device.screenSize = {540, 1170};
    StartApp();
    const engine::Vec2 shapes[] = {{1920, 1080}, {360, 640}, {1080, 2340}, {1280, 720}, {540, 1170}};
    for (engine::Vec2 screen : shapes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        device.screenSize = screen;
        scene->NotifyScreenSizeChanged();
        const struct {
            const char* path;
            bool left;
        } corners[] = {{"MainMenu_Panel/Button_Quit", true}, {"MainMenu_Panel/Vibration", false}, {"MainMenu_Panel/Sound", false}};
        for (const auto& c : corners) {
            const engine::GameObject& button = Obj(c.path);
            // Scaled to pixels first, so the rectangle below can be built around the converted
            // centre without converting its corners.
            const engine::Vec2 size = button.GetComponent<engine::UiRect>()->size * scene->CanvasScale();
            const engine::Vec2 at = scene->CanvasToScreen({button.position().x, button.position().y});
            const ScreenRect rect{at.x - size.x / 2, at.y - size.y / 2, at.x + size.x / 2, at.y + size.y / 2};
            EXPECT_TRUE(rect.Inside(screen)) << c.path;
            EXPECT_LT(rect.top, size.y) << c.path << " at the top";
            // The left button must start within its own width of the edge. On the right two
            // buttons share the corner, so three widths are allowed: at 100 pixels wide on a 1080
            // screen, the right edge must be beyond 780.
            EXPECT_TRUE(c.left ? rect.left < size.x : screen.x - rect.right < 3 * size.x) << c.path << " in its corner";
        }
        ASSERT_TRUE(Tap("MainMenu_Panel/Button_Quit"));
        EXPECT_TRUE(Shown("Quit_Panel"));
        // Closes the panel again so that the next shape starts from the open menu, with the Quit
        // button free to take the tap.
        BackKey();
        EXPECT_FALSE(Shown("Quit_Panel"));
    }
}

TEST_F(PlayAreaLayoutTest, BackgroundsCoverTheScreenAfterItChangesShape) {
    device.screenSize = {540, 1170};
    StartApp();
    device.screenSize = {1920, 1080};  // the window made wide
    scene->NotifyScreenSizeChanged();
    // Both sizes are in canvas units, so they are compared without conversion.
    EXPECT_EQ(Obj("MainMenu_Panel").GetComponent<engine::UiRect>()->size, scene->CanvasSize());
    StartComputerMatch();
    // The seats' background is checked once a match is on, though the app was started on the
    // narrow screen; it too must have the wide canvas's size.
    EXPECT_EQ(Obj("OfflineGamePlaySeatsUI/Background").GetComponent<engine::UiRect>()->size, scene->CanvasSize());
}

}  // namespace
