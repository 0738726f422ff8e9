// The main menu's top bar (Exit, Vibration, Sound) keeps to the screen's top corners, at start
// and after every change of the screen's size: a phone keyboard opening, a rotation, a window
// made shorter or taller.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace {

class MenuLayoutTest : public GameFixture {
protected:
    // The button's rectangle on the screen: left, top, right, bottom in pixels.
    std::array<float, 4> OnScreen(const char* name) const {
        const engine::GameObject& button = Obj(std::string("MainMenu_Panel/") + name);
        const engine::Vec3 scale = button.lossyScale();
        engine::Vec2 size = button.GetComponent<engine::UiRect>()->size;
        size = {size.x * scale.x, size.y * scale.y};
        engine::Vec3 c = button.position();
        engine::Vec2 a = scene->CanvasToScreen({c.x - size.x / 2, c.y + size.y / 2});
        engine::Vec2 b = scene->CanvasToScreen({c.x + size.x / 2, c.y - size.y / 2});
        return {a.x, a.y, b.x, b.y};
    }
    void ExpectTopBarInItsCorners(engine::Vec2 screen, const std::string& what) {
        for (const char* name : {"Button_Quit", "Vibration", "Sound"}) {
            auto r = OnScreen(name);
            EXPECT_GE(r[1], 0) << name << " " << what;
            EXPECT_LE(r[3], screen.y * 0.2f) << name << " near the top, " << what;
            EXPECT_GE(r[0], 0) << name << " " << what;
            EXPECT_LE(r[2], screen.x) << name << " " << what;
        }
        EXPECT_LT(OnScreen("Button_Quit")[0], screen.x * 0.2f) << "Exit on the left, " << what;
        EXPECT_GT(OnScreen("Sound")[2], screen.x * 0.8f) << "Sound on the right, " << what;
    }
};

TEST_F(MenuLayoutTest, TopBarRefitsAfterEverySizeChange) {
    device.screenSize = {1080, 2400};
    StartApp();
    ExpectTopBarInItsCorners(device.screenSize, "at the start");
    // Shorter (a keyboard opening), back, wider (a rotation), a small window.
    const engine::Vec2 sizes[] = {{1080, 1470}, {1080, 2400}, {2400, 1080}, {540, 1170}, {1081, 2401}};
    for (engine::Vec2 size : sizes) {
        device.screenSize = size;
        scene->NotifyScreenSizeChanged();
        Frame();
        std::string what = "after the screen became " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
        ExpectTopBarInItsCorners(size, what);
        EXPECT_TRUE(Tap("MainMenu_Panel/Sound")) << what;  // still takes a touch where it is drawn
    }
}

TEST_F(MenuLayoutTest, APhoneHeldSidewaysUsesTheWidthWithButtonsAFingerCanHit) {
    device.screenSize = {915, 412};  // one pixel a point: a phone held sideways
    StartApp();
    Frame();
    const char* buttons[] = {"Button_PlayWithFriends", "Button_PlayWithComputer", "Button_Challenges", "RuleSet/Classic",
                             "RuleSet/Quick", "Button_Quit", "Button_Share", "Vibration", "Sound"};
    for (const char* name : buttons) {
        auto r = OnScreen(name);
        EXPECT_GE(r[3] - r[1], 44) << name << " is too small to touch";
        EXPECT_GE(r[0], 0) << name;
        EXPECT_LE(r[2], 915) << name;
        EXPECT_GE(r[1], 0) << name;
        EXPECT_LE(r[3], 412) << name;
    }
    // The board on the left, the buttons on the right.
    EXPECT_LT(OnScreen("BoardPicture")[2], OnScreen("Button_PlayWithFriends")[0]);
    EXPECT_GT(OnScreen("BoardPicture")[3] - OnScreen("BoardPicture")[1], 412 * 0.4f);
    EXPECT_TRUE(Tap("MainMenu_Panel/Button_PlayWithFriends"));
    EXPECT_TRUE(Obj("OfflineCanvas/LocalPanel").activeInHierarchy());

    // Upright again: the column menu it was built as.
    device.screenSize = {412, 915};
    scene->NotifyScreenSizeChanged();
    Frame();
    auto friends = OnScreen("Button_PlayWithFriends"), board = OnScreen("BoardPicture");
    EXPECT_NEAR((friends[0] + friends[2]) / 2, 206, 1);
    EXPECT_NEAR((board[0] + board[2]) / 2, 206, 1);
    EXPECT_LT(board[3], friends[1]);
}

}  // namespace
