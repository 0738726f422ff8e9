// The classic setup panels, driven through their buttons on the real scene.
#include <array>
#include <string>

#include "game_fixture.h"

namespace {

// Taps through the friends' and computer setup panels and the rule set buttons, then compares what
// the scene shows with the static values a match would start from: OfflineBoardManager's
// playerSize and boardSpriteIndex, and the game play mode. The helpers turn rows and highlights
// into arrays of flags, so one comparison proves both that the right item is on and that the
// others are off. A panel covers the menu, so it has to be closed before the other can be opened.
class SetupPanelsTest : public GameFixture {
protected:
    void SetUp() override { StartApp(); }

    // Row i of the result is the object named i + 1, so {true, true, false, false} means that rows
    // 1 and 2 are on. It reads each row's own flag and not the panel's.
    std::array<bool, 4> RowsShown() const {
        std::array<bool, 4> shown{};
        for (int i = 0; i < 4; ++i) shown[i] = Obj("LocalPanel/" + std::to_string(i + 1)).activeSelf();
        return shown;
    }
    // Which highlights ("<button>/Image") of the named buttons under `parent` are shown.
    template <size_t N>
    std::array<bool, N> Highlights(const std::string& parent, const std::array<const char*, N>& buttons) const {
        // The parent, button and child are joined into a path: "LocalPanel" and "2p" give
        // "LocalPanel/2p/Image". The flags keep the order of the names passed in.
        std::array<bool, N> shown{};
        for (size_t i = 0; i < N; ++i) shown[i] = Obj(parent + "/" + buttons[i] + "/Image").activeSelf();
        return shown;
    }
    std::array<bool, 3> LocalCountHighlights() const { return Highlights<3>("LocalPanel", {"2p", "3p", "4p"}); }
    std::array<bool, 3> ComputerCountHighlights() const {
        return Highlights<3>("ComputerPanel/BG", {"2player", "3player", "4player"});
    }
    // The order R, G, Y, B is that of the colour indexes 0 to 3, so a colour's index is also its
    // place in this array.
    std::array<bool, 4> ColourHighlights() const { return Highlights<4>("ComputerPanel/BG", {"R", "G", "Y", "B"}); }
    // Takes a row from 0 to 3, one less than the number in the object's name. The component is
    // dereferenced without a check, so the row must exist.
    const engine::TextEntry& NameField(int row) const {
        return *Obj("LocalPanel/" + std::to_string(row + 1) + "/Field/InputField").GetComponent<engine::TextEntry>();
    }
};

TEST_F(SetupPanelsTest, LocalPanelOpensWithTwoPlayersEmptyNamesAndItsOwnColour) {
    // A colour chosen in the computer panel, and names and a count from an earlier opening: none
    // started a match, and the computer panel's colour is not the friends' one.
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    // Yellow is index 2. Left over, it would show up in the check for 0 at the end.
    ASSERT_TRUE(Tap("ComputerPanel/BG/Y"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Close"));
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/4p"));
    TypeInto("LocalPanel/1/Field/InputField", "Ann");
    TypeInto("LocalPanel/4/Field/InputField", "Dev");
    // Proves that the typing arrived; otherwise the empty names after reopening would say nothing.
    ASSERT_EQ(NameField(0).text, "Ann");
    ASSERT_TRUE(Tap("LocalPanel/Button_Close"));
    ASSERT_FALSE(Shown("LocalPanel"));

    int clicks = HeardClicks();
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    EXPECT_EQ(HeardClicks(), clicks + 1);
    EXPECT_TRUE(Shown("LocalPanel"));
    EXPECT_EQ(StackSize(), 1u);
    EXPECT_EQ(StackTop(), Find("LocalPanel"));
    EXPECT_EQ(RowsShown(), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(LocalCountHighlights(), (std::array<bool, 3>{true, false, false}));
    // Looks at the hidden rows as well: row 4 held "Dev", and a name kept there would come back as
    // soon as four players were chosen.
    for (int row = 0; row < 4; ++row) EXPECT_EQ(NameField(row).text, "") << "row " << row;
    EXPECT_EQ(OfflineBoardManager::playerSize, 2);
    EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 0);
}

TEST_F(SetupPanelsTest, ANameFieldHiddenWithItsPanelLetsGoOfTheKeyboard) {
    // Closed with the back key or its close button, or its row hidden by a smaller count: the
    // field no longer has the focus, so typing changes nothing and the keyboard may close.
    const struct {
        const char* field;
        const char* how;
    } cases[] = {{"LocalPanel/1/Field/InputField", "back key"},
                 {"LocalPanel/1/Field/InputField", "LocalPanel/Button_Close"},
                 {"LocalPanel/4/Field/InputField", "LocalPanel/2p"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Tap("Button_PlayWithFriends")) << c.how;
        // Four rows for every case, because the third one types into row 4, which is hidden when
        // the panel opens with two players.
        ASSERT_TRUE(Tap("LocalPanel/4p")) << c.how;
        TypeInto(c.field, "Ann");
        ASSERT_NE(scene->focusedEntry(), nullptr) << c.how;
        if (std::string(c.how) == "back key") {
            BackKey();
        } else {
            ASSERT_TRUE(Tap(c.how)) << c.how;
        }
        EXPECT_EQ(scene->focusedEntry(), nullptr) << c.how;
        EXPECT_FALSE(Obj(c.field).GetComponent<engine::TextEntry>()->focused) << c.how;
        scene->TypeText("x");
        // Had the field kept the keyboard, its text would now be "Annx". The name itself survives
        // the hiding; it is emptied only when the panel opens again.
        EXPECT_EQ(Obj(c.field).GetComponent<engine::TextEntry>()->text, "Ann") << c.how;
        // Choosing two players hides the row but leaves the panel open. It is closed here so that
        // a following case could reach the menu button under it.
        if (Shown("LocalPanel")) {
            ASSERT_TRUE(Tap("LocalPanel/Button_Close")) << c.how;
        }
    }
}

TEST_F(SetupPanelsTest, LocalPlayerCountShowsThatManyRowsAndHighlightsItsButton) {
    const struct {
        const char* button;
        int players;
        std::array<bool, 4> rows;
        std::array<bool, 3> highlights;
    } cases[] = {{"4p", 4, {true, true, true, true}, {false, false, true}},
                 {"3p", 3, {true, true, true, false}, {false, true, false}},
                 {"2p", 2, {true, true, false, false}, {true, false, false}}};
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    // Two players come last because the panel opens with two; tapped first, that button would pass
    // without doing anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        int clicks = HeardClicks();
        ASSERT_TRUE(Tap(std::string("LocalPanel/") + c.button));
        EXPECT_EQ(HeardClicks(), clicks + 1);
        EXPECT_EQ(RowsShown(), c.rows);
        EXPECT_EQ(LocalCountHighlights(), c.highlights);
        EXPECT_EQ(OfflineBoardManager::playerSize, c.players);
    }
}

TEST_F(SetupPanelsTest, ComputerPanelAlwaysOpensWithTwoPlayersAndRed) {
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/4player"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/B"));
    // The count and colour must really have left their defaults, or the reopening below would have
    // nothing to reset.
    ASSERT_EQ(OfflineBoardManager::playerSize, 4);
    ASSERT_EQ(OfflineBoardManager::boardSpriteIndex, 3);
    BackKey();  // closes the panel like its close button
    ASSERT_FALSE(Shown("ComputerPanel"));

    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    EXPECT_TRUE(Shown("ComputerPanel"));
    EXPECT_EQ(StackTop(), Find("ComputerPanel"));
    EXPECT_EQ(ComputerCountHighlights(), (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(ColourHighlights(), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(OfflineBoardManager::playerSize, 2);
    EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 0);
}

TEST_F(SetupPanelsTest, ComputerPanelCountAndColourButtons) {
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    // Red is last for the same reason as the two-player button: it is the choice on opening, so it
    // has to be reached from another colour.
    const struct {
        const char* button;
        int colour;
    } colours[] = {{"G", 1}, {"Y", 2}, {"B", 3}, {"R", 0}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.button);
        int clicks = HeardClicks();
        ASSERT_TRUE(Tap(std::string("ComputerPanel/BG/") + c.button));
        EXPECT_EQ(HeardClicks(), clicks + 1);
        EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, c.colour);
        std::array<bool, 4> expected{};
        // Exactly one flag is set. Green is colour 1, which gives {false, true, false, false}, so
        // a highlight left on the previous colour fails the comparison.
        expected[c.colour] = true;
        EXPECT_EQ(ColourHighlights(), expected);
    }
    const struct {
        const char* button;
        int players;
    } counts[] = {{"3player", 3}, {"4player", 4}, {"2player", 2}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(Tap(std::string("ComputerPanel/BG/") + c.button));
        EXPECT_EQ(OfflineBoardManager::playerSize, c.players);
        std::array<bool, 3> expected{};
        // The buttons start at two players, so a count of 3 is highlight 1 and a count of 4 is
        // highlight 2.
        expected[c.players - 2] = true;
        EXPECT_EQ(ComputerCountHighlights(), expected);
    }
}

TEST_F(SetupPanelsTest, RuleSetChoiceIsSilentShowsTheChoiceAndIgnoresOtherValues) {
    int clicks = HeardClicks();
    ASSERT_TRUE(Tap("RuleSet/Quick"));
    EXPECT_EQ(OfflineGamePlayManager::offlineGamePlayMode, OfflineGamePlayMode::QUICK_MODE);
    EXPECT_TRUE(Obj("RuleSet/Quick/Image").activeSelf());
    EXPECT_FALSE(Obj("RuleSet/Classic/Image").activeSelf());

    // Called directly since no button passes this value. It is tried while Quick is chosen, so a
    // fall back to Classic would be noticed.
    OfflineMainMenuCanvas::instance->ChooseOfflineGamePlayMode(2);
    EXPECT_EQ(OfflineGamePlayManager::offlineGamePlayMode, OfflineGamePlayMode::QUICK_MODE);

    ASSERT_TRUE(Tap("RuleSet/Classic"));
    EXPECT_EQ(OfflineGamePlayManager::offlineGamePlayMode, OfflineGamePlayMode::CLASSIC_MODE);
    EXPECT_TRUE(Obj("RuleSet/Classic/Image").activeSelf());
    EXPECT_FALSE(Obj("RuleSet/Quick/Image").activeSelf());
    // Compared with the count from before the first tap, so neither of the two taps nor the direct
    // call may have clicked.
    EXPECT_EQ(HeardClicks(), clicks);
}

TEST_F(SetupPanelsTest, SettersWithoutButtonsOnlyTakeValuesTheBoardCanHold) {
    auto& menu = *OfflineMainMenuCanvas::instance;
    // Both values differ from the panel's defaults of 2 and 0. A setter that answered a bad value
    // by resetting to a default would therefore fail below, as would one that clamped 5 to 4.
    menu.ChoosePlayerSize(3);
    menu.ChooseColor(1);
    EXPECT_EQ(OfflineBoardManager::playerSize, 3);
    EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 1);
    // Out of range: a match of 5 seats or colour 4 would index past the board's tables.
    for (int bad : {1, 5, -1}) menu.ChoosePlayerSize(bad);
    for (int bad : {4, -1}) menu.ChooseColor(bad);
    // The handlers behind the panels' buttons have to keep the same limits as the plain setters,
    // so they get values past the end too.
    menu.PlayerButtonSelectMethod(5);
    menu.SelectColorInComputer(7);
    EXPECT_EQ(OfflineBoardManager::playerSize, 3);
    EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 1);
}

TEST_F(SetupPanelsTest, PanelsAreModalAndNamesStopAtTwelveCharacters) {
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    EXPECT_FALSE(Tap("Button_PlayWithComputer"));  // under the open panel
    EXPECT_FALSE(Shown("ComputerPanel"));
    TypeInto("LocalPanel/2/Field/InputField", "Maximilian-Alexander");
    // The typed name has 20 characters. "Maximilian" is ten, the hyphen the eleventh and "A" the
    // twelfth, where the field stops.
    EXPECT_EQ(NameField(1).text, "Maximilian-A");
    EXPECT_EQ(NameField(1).placeholder, "Player 2");
    EXPECT_EQ(NameField(0).text, "");
}


TEST_F(SetupPanelsTest, TheRuleHintDescribesTheChosenRuleSet) {
    // Looks the text up again on each call, so every check reads what the hint says after the
    // latest tap.
    auto hint = [this] { return Obj("RuleSet/Hint").GetComponent<engine::TextView>()->text; };
    EXPECT_EQ(hint(), "Classic: bring all four tokens home to win") << "the rule set of a fresh start";
    ASSERT_TRUE(Tap("RuleSet/Quick"));
    EXPECT_EQ(hint(), "Quick: enter home after a capture, first token home wins");
    ASSERT_TRUE(Tap("RuleSet/Classic"));
    EXPECT_EQ(hint(), "Classic: bring all four tokens home to win");
}

}  // namespace
