// The play area on screens of different shapes: the board fits between the seat cards, and each
// seat dice stands on its holder, also after the window changes shape during a match.
#include <gtest/gtest.h>

#include "classic/offline_player_manager.h"
#include "game_fixture.h"
#include "scene/play_area.h"

namespace {

struct ScreenRect {
    float left, top, right, bottom;
    bool Overlaps(const ScreenRect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool Inside(engine::Vec2 screen) const { return left >= -0.5f && top >= -0.5f && right <= screen.x + 0.5f && bottom <= screen.y + 0.5f; }
};

class PlayAreaLayoutTest : public GameFixture {
protected:
    void StartComputerMatch() {
        ChallengeUIHandler::instance->ComputerPanelOpen();
        OfflineMainMenuCanvas::instance->CompuerPanelPlayerSelectMethod(4);
        OfflineMainMenuCanvas::instance->PlayWithComputer();
        Frame();
    }
    ScreenRect BoardOnScreen() const {
        const engine::GameObject& board = Obj("OfflineLudoBoard");
        float half = 2.625f * board.lossyScale().x;
        engine::Vec2 a = scene->WorldToScreen(board.position() + engine::Vec3{-half, half, 0});
        engine::Vec2 b = scene->WorldToScreen(board.position() + engine::Vec3{half, -half, 0});
        return {a.x, a.y, b.x, b.y};
    }
    ScreenRect CardOnScreen(int seat) const {
        engine::GameObject& card = *OfflineGamePlayManager::instance->allPlayers[static_cast<size_t>(seat)]->myProfileParent;
        engine::Vec2 size = card.GetComponent<engine::UiRect>()->size;
        engine::Vec3 c = card.position();
        engine::Vec2 a = scene->CanvasToScreen({c.x - size.x / 2, c.y + size.y / 2});
        engine::Vec2 b = scene->CanvasToScreen({c.x + size.x / 2, c.y - size.y / 2});
        return {a.x, a.y, b.x, b.y};
    }
    void ExpectPersonsDiceOnItsHolder(const char* what) {
        engine::GameObject* dice = OfflineGamePlayManager::instance->allPlayers[0]->diceObject();
        ASSERT_TRUE(dice && dice->activeInHierarchy()) << what;
        engine::Vec2 at = scene->WorldToScreen(dice->position());
        engine::Vec2 holder = scene->CanvasToScreen(scene::play_area_layout::DiceHolderCentre(0));
        EXPECT_NEAR(at.x, holder.x, 1.0f) << what;
        EXPECT_NEAR(at.y, holder.y, 1.0f) << what;
    }
};

TEST_F(PlayAreaLayoutTest, BoardFitsBetweenTheSeatCardsOnEveryScreenShape) {
    const engine::Vec2 screens[] = {{1080, 1920}, {540, 1170}, {1080, 2340}, {1200, 1600}, {1920, 1080}};
    for (engine::Vec2 screen : screens) {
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

TEST_F(PlayAreaLayoutTest, DiceAndBoardRefitWhenTheScreenChangesShapeDuringAMatch) {
    device.screenSize = {540, 1170};
    StartApp();
    StartComputerMatch();
    device.screenSize = {1080, 1920};
    scene->NotifyScreenSizeChanged();
    Frame();
    ExpectPersonsDiceOnItsHolder("after the resize");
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
    EXPECT_EQ(Obj("OfflineLudoBoard").localScale.x, before);
}


TEST_F(PlayAreaLayoutTest, BackgroundsCoverTheScreenAfterItChangesShape) {
    device.screenSize = {540, 1170};
    StartApp();
    device.screenSize = {1920, 1080};  // the window made wide
    scene->NotifyScreenSizeChanged();
    EXPECT_EQ(Obj("MainMenu_Panel").GetComponent<engine::UiRect>()->size, scene->CanvasSize());
    StartComputerMatch();
    EXPECT_EQ(Obj("OfflineGamePlaySeatsUI/Background").GetComponent<engine::UiRect>()->size, scene->CanvasSize());
}

}  // namespace
