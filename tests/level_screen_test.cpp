// The level screen: tile looks from the stored progress, the scroll towards the frontier, drags
// and the mouse wheel on the list, and the panels around it.
#include <gtest/gtest.h>

#include "challenge_fixture.h"
#include "scene/level_screen.h"
#include "engine/pointer.h"
#include "services/deployment.h"
#include "shell/toast.h"

namespace {

// Starts the app on generated levels with chosen stored progress, works the level list by tap,
// drag, wheel and back key, and checks what the scene's objects then show. Progress is written to
// the settings first, then StartWith builds the level file and hands it to the fixture, and
// OpenLevelScreen brings up the list where a test needs it open. Tile indices count from 0 while
// level numbers count from 1, so Tile(4) belongs to level 5.
class LevelScreen : public ChallengeFixture {
protected:
    void StartWith(int levels) {
        std::string file = "{\"Levels\":[";
        // Level numbers run from 1 without gaps, and the comma goes before every entry but the
        // first, which keeps the JSON valid. The levels differ only in their number.
        for (int i = 1; i <= levels; ++i) file += (i > 1 ? "," : "") + Level(i, 3, 1, "{\"token_pos\":55}");
        StartWithLevels(file + "]}");
    }
    // Adds up the active fill images, each counting 1. All three holders must exist on the tile,
    // since the result of Find is used unchecked.
    int FilledStars(int tile) {
        int n = 0;
        for (const char* holder : {"1/Image", "2/Image", "3/Image"}) n += Tile(tile).Find(holder)->activeSelf();
        return n;
    }
    // The position is read as canvas coordinates, so this suits interface objects, not those
    // placed in the world.
    engine::Vec2 ScreenPointOf(engine::GameObject& obj) {
        const engine::Vec3 at = obj.position();
        return scene->CanvasToScreen({at.x, at.y});
    }
};

TEST_F(LevelScreen, TilesShowTheStoredProgress) {
    settings->SetInt("currentLevel", 3);
    // One digit for each completed level, in order: tile 0 has 3 stars, tile 1 has 2, tile 2 has
    // 1.
    settings->SetString("StarString", "321");
    StartWith(8);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Tile(i).Child(1)->activeSelf()) << "completed " << i;
        EXPECT_TRUE(Tile(i).Find("1")->activeSelf());
    }
    EXPECT_EQ(FilledStars(0), 3);
    EXPECT_EQ(FilledStars(1), 2);
    EXPECT_EQ(FilledStars(2), 1);
    EXPECT_TRUE(Tile(3).Child(2)->activeSelf()) << "the frontier";
    EXPECT_FALSE(Tile(3).Find("1")->activeSelf());
    for (int i = 4; i < 8; ++i) EXPECT_TRUE(Tile(i).Child(0)->activeSelf()) << "locked " << i;
    EXPECT_EQ(Tile(5).Find("Lock/Text")->GetComponent<engine::TextView>()->text, "6");
    EXPECT_EQ(Ui().LvlCount, 3);
}

TEST_F(LevelScreen, ScrollsTowardsTheFrontierOnlyWhileLevelsRemain) {
    // The expected offset is written for a row pitch of 100 and scaled to the real pitch below: 24
    // completed levels give 300, that is three rows.
    struct Case {
        int completed;
        int checkComplete;
        float to;
    } cases[] = {{8, 0, 0}, {24, 0, 300}, {96, 0, 1920}, {96, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completed);
        settings = std::make_unique<engine::Settings>();
        settings->SetInt("currentLevel", c.completed);
        settings->SetInt("CheckComplete", c.checkComplete);
        StartWith(100);
        // Counted after the start, so the one extra click expected below belongs to opening the
        // screen.
        const int clicks = HeardClicks();
        OpenLevelScreen();
        EXPECT_FLOAT_EQ(Obj(kList).localPosition.y, c.to * scene::level_screen_layout::kRowPitch / 100);
        EXPECT_EQ(HeardClicks(), clicks + 1);
        EXPECT_FALSE(Shown("Canvas/ChallengeUIHandler/OfflineCanvas"));
        EXPECT_EQ(StackTop(), Ui().LevelScreen_Panel.get());
        // Ends this case's scene before the next pass replaces the settings object.
        scene.reset();
    }
}

TEST_F(LevelScreen, ADragScrollsTheListAndATapStartsALevel) {
    // This test stores no currentLevel, yet tile 4 must start its level further down; this flag
    // also keeps the list at the top on opening.
    settings->SetInt("CheckComplete", 1);
    StartWith(60);
    OpenLevelScreen();
    engine::PointerInput pointer(*scene);
    const engine::Vec2 onTile = ScreenPointOf(Tile(4));

    // A drag upwards moves the list up with the finger and starts nothing.
    pointer.Down(onTile);
    EXPECT_TRUE(pointer.tracking());
    const float pixelsPerUnit = scene->CanvasScale();
    // Screen y shrinks upwards while the list's y grows. Distances count from the press, so a move
    // of 150 and a release at 400 scroll 400 in all, not 550.
    pointer.Move({onTile.x, onTile.y - 150 * pixelsPerUnit});
    pointer.Up({onTile.x, onTile.y - 400 * pixelsPerUnit});
    Frame();
    EXPECT_NEAR(Obj(kList).localPosition.y, 400, 0.5);
    EXPECT_TRUE(Shown(kLevelScreen));

    // The wheel scrolls back towards the top, never past it.
    pointer.Wheel(onTile, 2);
    EXPECT_NEAR(Obj(kList).localPosition.y, 400 - 2 * engine::PointerInput::kWheelStep, 0.5);
    pointer.Wheel(onTile, 10);
    // The tap below relies on this 0: onTile was measured before the drag, so tile 4 lies under it
    // only with the list back at the top.
    EXPECT_FLOAT_EQ(Obj(kList).localPosition.y, 0);

    // A press that hardly moves is a tap on the tile under it.
    pointer.Down(onTile);
    pointer.Move({onTile.x + 3, onTile.y + 3});
    pointer.Up({onTile.x + 3, onTile.y + 3});
    Frame();
    EXPECT_TRUE(Shown("World/GamePlay"));
    EXPECT_EQ(Level().challengeNumber->text, "5");

    // Outside a list a press touches at once.
    const engine::Vec2 home = ScreenPointOf(Obj(std::string(kGameUi) + "/UpperPanel/Button_Home"));
    pointer.Down(home);
    // No release follows, so the press alone must bring up the main menu.
    EXPECT_FALSE(pointer.tracking());
    Frame();
    EXPECT_TRUE(Shown("MainMenu_Panel"));
}

TEST_F(LevelScreen, TilesScrolledOutOfTheViewportCannotBeTouched) {
    settings->SetInt("CheckComplete", 1);
    StartWith(60);
    OpenLevelScreen();
    Obj(kList).GetComponent<engine::ScrollContent>()->ScrollBy(270);  // the first row goes under the header
    Frame();
    // A tap that reaches a locked tile still returns true, so false here means that the touch
    // never got to the tile.
    EXPECT_FALSE(TapObject(Tile(1)));
    EXPECT_TRUE(Shown(kLevelScreen));
}

TEST_F(LevelScreen, BackKeyRatingLinkAndComingSoon) {
    settings->SetString(services::deployment::kStorePageAddress, "https://store.example/ludo");
    StartWith(4);
    OpenLevelScreen();
    ASSERT_TRUE(Tap(std::string(kLevelScreen) + "/Footer/Button_Rateus"));
    EXPECT_EQ(device.openedUrls, std::vector<std::string>{"https://store.example/ludo"});

    ASSERT_TRUE(Tap(std::string(kLevelScreen) + "/Footer/Button_MoreLevels"));
    EXPECT_TRUE(Shown("Canvas/ChallengeUIHandler/Commingsoon_Panel"));
    // Taken with the panel already open, so the two clicks expected at the end are those of the
    // two back keys.
    const int clicks = HeardClicks();
    BackKey();
    EXPECT_FALSE(Shown("Canvas/ChallengeUIHandler/Commingsoon_Panel"));
    EXPECT_TRUE(Shown(kLevelScreen));
    BackKey();  // the level screen itself, with the click
    EXPECT_FALSE(Shown(kLevelScreen));
    EXPECT_EQ(HeardClicks(), clicks + 2);
    EXPECT_EQ(StackSize(), 0u);
}

TEST_F(LevelScreen, NoStoreAddressMeansNoRateButtonAndNothingOpens) {
    StartWith(2);
    OpenLevelScreen();
    EXPECT_FALSE(Shown(std::string(kLevelScreen) + "/Footer/Button_Rateus")) << "a button that would do nothing";
    EXPECT_TRUE(Shown(std::string(kLevelScreen) + "/Footer/Button_MoreLevels"));
    // Called directly because the hidden button cannot be tapped; the handler itself must also
    // cope with a missing address.
    Ui().Rateus();
    EXPECT_TRUE(device.openedUrls.empty());
    EXPECT_TRUE(log.Contains("no store address"));
}

TEST_F(LevelScreen, ALockedTileShakesAndNamesTheLevelThatOpensIt) {
    settings->SetInt("currentLevel", 2);
    StartWith(8);
    OpenLevelScreen();
    const int clicks = HeardClicks();
    engine::GameObject& lockFace = *Tile(5).Child(0);
    EXPECT_TRUE(TapObject(Tile(5)));
    EXPECT_EQ(HeardClicks(), clicks + 1);
    EXPECT_TRUE(Shown(kLevelScreen)) << "no level starts";
    // The message names the level just before the tile's own, not the frontier: with 2 completed
    // the frontier is level 3, yet tile 5 asks for level 5.
    EXPECT_EQ(Toast::instance->shownText(), "Complete level 5 to unlock level 6");
    // Early enough to catch the lock face in mid-shake; by 0.55 seconds in all it must have come
    // to rest at exactly 0.
    Advance(0.05);
    EXPECT_NE(lockFace.localEulerAngles.z, 0) << "shaking";
    Advance(0.5);
    EXPECT_FLOAT_EQ(lockFace.localEulerAngles.z, 0) << "upright again";

    // The frontier still starts its level.
    EXPECT_TRUE(TapObject(Tile(2)));
    EXPECT_FALSE(Shown(kLevelScreen));
}

}  // namespace
