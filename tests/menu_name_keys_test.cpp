// The keyboard in the friends panel's name fields: Tab and Enter go on, Enter in the last starts.
#include <string>

#include "game_fixture.h"

namespace {

using Key = engine::TextEntry::Key;

class NameKeysTest : public GameFixture {
protected:
    void SetUp() override {
        StartApp();
        ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    }
    engine::TextEntry* Field(int row) const {
        return Obj("LocalPanel/" + std::to_string(row + 1) + "/Field/InputField").GetComponent<engine::TextEntry>();
    }
    // The row whose field has the focus, or -1.
    int FocusedRow() const {
        for (int row = 0; row < 4; ++row)
            if (scene->focusedEntry() == Field(row)) return row;
        return -1;
    }
    void Press(Key key) {
        ASSERT_NE(scene->focusedEntry(), nullptr);
        scene->focusedEntry()->PressKey(key);
        Frame();
    }
};

TEST_F(NameKeysTest, TabAndEnterWalkTheShownFields) {
    ASSERT_TRUE(Tap("LocalPanel/3p"));
    TypeInto("LocalPanel/1/Field/InputField", "Ann");
    const struct {
        Key key;
        int focused;
    } steps[] = {{Key::Tab, 1}, {Key::Enter, 2}, {Key::Tab, 0}, {Key::BackTab, 2}, {Key::BackTab, 1}};
    for (const auto& s : steps) {
        Press(s.key);
        EXPECT_EQ(FocusedRow(), s.focused) << static_cast<int>(s.key);
        EXPECT_TRUE(Field(s.focused)->focused);
        for (int row = 0; row < 4; ++row)
            if (row != s.focused) {
                EXPECT_FALSE(Field(row)->focused) << row;
            }
    }
    scene->TypeText("Bo");
    EXPECT_EQ(Field(1)->text, "Bo");
    EXPECT_EQ(Field(0)->text, "Ann");
    EXPECT_TRUE(Shown("LocalPanel"));  // nothing started on the way
}

TEST_F(NameKeysTest, EnterInTheLastShownFieldStartsTheMatchWithTheNames) {
    TypeInto("LocalPanel/1/Field/InputField", "Ann");
    Press(Key::Enter);
    scene->TypeText("Bo");
    Press(Key::Enter);  // two players: the second field is the last
    Frames(10);
    EXPECT_TRUE(Shown("OfflineGamePlayParent"));
    EXPECT_FALSE(Shown("LocalPanel"));
    EXPECT_EQ(scene->focusedEntry(), nullptr);  // typing no longer goes into a hidden field
    scene->TypeText("x");
    EXPECT_EQ(Field(1)->text, "Bo");
    const auto* first = Obj("Profile_0/Text_PlayerName").GetComponent<engine::TextView>();
    EXPECT_EQ(first->text, "Ann");
}

TEST_F(NameKeysTest, AFieldOfAClosedPanelTakesNoMoreKeys) {
    TypeInto("LocalPanel/1/Field/InputField", "Ann");
    BackKey();  // closes the panel
    ASSERT_FALSE(Shown("LocalPanel"));
    EXPECT_EQ(scene->focusedEntry(), nullptr);
    scene->TypeText("x");
    scene->Backspace();
    EXPECT_EQ(Field(0)->text, "Ann");
    EXPECT_FALSE(Field(0)->focused);
    // Opened again, no field has the focus until one is touched.
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    EXPECT_EQ(scene->focusedEntry(), nullptr);
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(Field(row)->focused) << row;
}

}  // namespace
