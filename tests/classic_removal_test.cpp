// Removing seats, leaving the match and the reset, including at the worst moments: nothing left
// pending by the old turn or the old match may act afterwards.
#include "shell/quit_question.h"
#include "classic_fixture.h"

namespace {

engine::GameObject& RemoveButton(ClassicFixture& f, int seat) { return *f.Profile(seat, "Button_RemovePlayerFromBoard"); }
engine::GameObject& Question(ClassicFixture& f) { return *f.manager().removePlayerConfirmationPanelRef; }
// The lookup goes through the panel whether it is open or closed: the reset test counts this
// button's listeners right after checking that the question is inactive.
engine::GameObject& Yes(ClassicFixture& f) { return *Question(f).Find("Panel_RemoveConfirmationDialogue/Button_Yes"); }
engine::GameObject& No(ClassicFixture& f) { return *Question(f).Find("Panel_RemoveConfirmationDialogue/Button_No"); }
std::string Message(ClassicFixture& f) {
    return Question(f).Find("Panel_RemoveConfirmationDialogue/Text_Message")->GetComponent<engine::TextView>()->text;
}

// Asks to remove `seat` with its profile's button and answers yes.
void RemoveByTouch(ClassicFixture& f, int seat) {
    // The button must be on screen, so this helper suits a match with at least three seats still
    // playing. With two left the buttons are hidden, and tests open the question through the
    // manager instead. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(RemoveButton(f, seat).activeInHierarchy());
    // Click reports the button it actually hit. Comparing addresses proves that the touch landed
    // on this seat's button and not on something lying over it.
    ASSERT_EQ(f.Click(RemoveButton(f, seat)).button, &RemoveButton(f, seat));
    ASSERT_TRUE(Question(f).activeSelf());
    ASSERT_EQ(f.Click(Yes(f)).button, &Yes(f));
}

// The four tokens cover the different places a token can be in: on the path (5 and 30), in the
// yard (-1) and at the end (56). Removal has to bring every one of them to -1 and hide it.
TEST(RemoveSeat, ASeatNotOnTurnLeavesTheBoard) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(2, {5, 30, -1, 56});
    f.Click(RemoveButton(f, 2));
    EXPECT_EQ(Message(f), "Are you sure you want to remove Player 3");
    f.Click(Yes(f));
    EXPECT_FALSE(Question(f).activeSelf()) << "answering closes the question";
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(f.Token(2, t).currentPositionIndex, -1);
        EXPECT_FALSE(f.Token(2, t).gameObject().activeSelf());
    }
    EXPECT_TRUE(f.Profile(2, "Image_Left")->activeSelf());
    EXPECT_FALSE(f.Profile(2, "Button_RemovePlayerFromBoard")->activeSelf());
    EXPECT_FALSE(f.Profile(2, "Image_DiceHandlerBackImage")->activeSelf());
    // Seat 2 stood behind the seat on turn in this list, so taking it out shifts nothing before
    // it: index 0 still means seat 0, as the next two checks confirm.
    EXPECT_EQ(f.SeatIds(f.manager().playerOnBoard), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurnIndex, 0);
    EXPECT_EQ(f.TurnId(), 0);
    EXPECT_TRUE(RemoveButton(f, 1).activeSelf()) << "three seats left: still removable";
    // A removed seat is not a winner and gets no rank.
    EXPECT_TRUE(f.manager().winPlayerList.empty());
}

// Removing the seat on turn has to do two things at once: stop the running move, and hand the dice
// on without waiting for the usual delayed turn change.
TEST(RemoveSeat, TheSeatOnTurnLeavesMidMoveAndTheNextSeatPlaysAtOnce) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.GiveTurnTo(1);
    f.PlaceAll(1, {10, 56, 56, 56});
    f.Seat(1).dice()->SetTouchable(false);
    f.Throw(4);
    // A move of four takes 0.2 s plus 4 times 0.2 s, so 1.0 s in all. After 0.5 s the token is on
    // its way with steps still to come.
    f.RunFor(0.5);
    ASSERT_TRUE(f.manager().isTokenMoving());
    const int steps = f.Heard("tokenMove");

    RemoveByTouch(f, 1);
    EXPECT_FALSE(f.manager().isTokenMoving());
    EXPECT_EQ(f.TurnId(), 2);
    // The index stays at 1 although the turn moved on. The order was {0, 1, 2} and is now {0, 2},
    // so entry 1 has become seat 2. Raising the index as well would skip that seat.
    EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurnIndex, 1);
    EXPECT_TRUE(f.Seat(2).dice()->touchable());
    EXPECT_FALSE(f.Seat(1).diceObject()->activeSelf());
    EXPECT_FALSE(RemoveButton(f, 0).activeSelf()) << "two seats left: neither can be removed";
    EXPECT_FALSE(RemoveButton(f, 2).activeSelf());

    // Settling gives a leftover step or a delayed turn change of the old move the time to show
    // itself; checking straight after the removal would miss both.
    f.Settle();
    EXPECT_EQ(f.Heard("tokenMove"), steps) << "the stopped move took no further step";
    EXPECT_EQ(f.TurnId(), 2) << "and passed no turn";
}

// Walks one question panel through several askings: refused, covered by its own modality, replaced
// while open, then answered. What counts in the end is the seat asked about last.
TEST(RemoveSeat, OnlyTheLastQuestionAsked) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.Click(RemoveButton(f, 1));
    f.Click(No(f));
    EXPECT_FALSE(Question(f).activeSelf());
    EXPECT_EQ(f.manager().playerOnBoard.size(), 4u) << "no removes nothing";
    f.Click(RemoveButton(f, 3));
    f.Click(RemoveButton(f, 2));  // the question is modal: this touch lands on it, not on the button
    EXPECT_EQ(Message(f), "Are you sure you want to remove Dee");
    // Calling the manager directly gets past the modal panel, so the question about seat 3 is
    // replaced by one about seat 2 while it is still open.
    f.manager().OpenRemovePlayerConfirmationPanel(2);
    // Each asking must replace the yes answer of the one before. With the listener for seat 3
    // still attached, a single yes would remove seats 3 and 2 together.
    EXPECT_EQ(Yes(f).GetComponent<engine::Button>()->listenerCount(), 1u);
    f.Click(Yes(f));
    EXPECT_EQ(f.SeatIds(f.manager().playerOnBoard), (std::vector<int>{0, 1, 3}));
    f.Click(RemoveButton(f, 1));
    f.Click(Yes(f));
    EXPECT_EQ(f.SeatIds(f.manager().playerOnBoard), (std::vector<int>{0, 3}));
}

TEST(RemoveSeat, AgainstTheComputerTheQuestionNamesTheComputer) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_COMPUTER_PLAYER, Rules::CLASSIC_MODE, 0});
    f.manager().OpenRemovePlayerConfirmationPanel(2);
    // Against the computer, seat 0 is the person and the computers are counted from seat 1, so
    // seat 2 is "Computer 2". In a local match the same seat reads "Player 3".
    EXPECT_EQ(Message(f), "Are you sure you want to remove Computer 2");
}

TEST(RemoveSeat, ASeatThatHasWonCannotBeRemovedAfterwards) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.WinWithLastToken(1);
    ASSERT_EQ(f.SeatIds(f.manager().winPlayerList), std::vector<int>{1});
    // The question was asked before the win and answered after it.
    f.manager().OpenRemovePlayerConfirmationPanel(1);
    // Fires the button's listeners directly, without a touch on the screen, so the late answer
    // reaches the manager even for a seat that has already won.
    Yes(f).GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(f.Profile(1, "Image_Left")->activeSelf());
    // Half a second lets the turn change left by the win come due. Had the late answer dropped it,
    // the turn would still be with seat 1; had it added another, seat 3 would be on turn.
    f.RunFor(0.5);
    EXPECT_EQ(f.TurnId(), 2) << "the turn still passes once, to the seat after the winner";
    EXPECT_EQ(f.SeatIds(f.manager().playerOnBoard), (std::vector<int>{0, 2, 3}));
}

TEST(RemoveSeat, ARemovalRightAfterAWinKeepsTheSeatAfterTheWinnerNext) {
    // After the win the order is {0, 2, 3} and the turn change is still pending. Removing seat 0
    // leaves {2, 3} with seat 2 at entry 0; removing seat 3 leaves {0, 2} with seat 2 at entry 1.
    // The pending change must find seat 2 in both.
    for (int removed : {0, 3}) {
        ClassicFixture f;
        f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        f.WinWithLastToken(1);
        RemoveByTouch(f, removed);
        f.RunFor(0.5);
        EXPECT_EQ(f.TurnId(), 2) << "removed " << removed;
    }
}

TEST(RemoveSeat, ARemovalThatLeavesOneSeatEndsTheMatch) {
    {
        // A win brought three seats down to two; the remove buttons went with it.
        ClassicFixture f;
        f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        f.WinWithLastToken(1);
        EXPECT_FALSE(RemoveButton(f, 0).activeSelf());
        EXPECT_FALSE(RemoveButton(f, 2).activeSelf());
        // Asked all the same (the question was open before the win): the last seat is ranked last.
        f.manager().OpenRemovePlayerConfirmationPanel(2);
        Yes(f).GetComponent<engine::Button>()->Click();
        ASSERT_TRUE(f.WinnersShown());
        // The winner keeps the first row and the one seat still playing takes the last. The
        // removed seat has no row at all.
        EXPECT_EQ(f.WinnerRows(), (std::vector<std::string>{"Ben", "Ann"}));
        f.Settle();
        EXPECT_FALSE(f.AnyTouchArea());
        // The turn is still with the winner, seat 1, because ending the match cancels the change
        // that the win had scheduled. If it had run, a finished match would hand out the dice
        // again.
        EXPECT_EQ(f.TurnId(), 1) << "the pending turn change was dropped";
    }
    {
        ClassicFixture f;
        f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        f.manager().OpenRemovePlayerConfirmationPanel(0);  // the seat on turn
        Yes(f).GetComponent<engine::Button>()->Click();
        ASSERT_TRUE(f.WinnersShown());
        // Nobody had won yet, so the seat left over is the whole list. A match for two uses seats
        // 0 and 2, which makes the second player seat 2 here, not seat 1.
        EXPECT_EQ(f.WinnerRows(), (std::vector<std::string>{"Ben"}));
        EXPECT_FALSE(f.AnyTouchArea());
        f.manager().OpenRemovePlayerConfirmationPanel(2);
        Yes(f).GetComponent<engine::Button>()->Click();
        EXPECT_EQ(f.WinnerRows(), (std::vector<std::string>{"Ben"})) << "nothing changes after the end";
    }
}

// The capture earns seat 0 another throw, but the captured token is still walking home when its
// seat is removed. Ending that walk must not lose the throw or pass the turn.
TEST(RemoveSeat, RemovingTheCapturedSeatKeepsTheCapturersExtraThrow) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(0, {5, 56, 56, 56});
    // Seat 2 starts 26 squares after seat 0 on a ring of 52, so its position 35 is 35 + 26 - 52 =
    // 9. Seat 0 moves from 5 by 4 and lands there.
    f.PlaceAll(2, {35, -1, -1, -1});  // global square 9
    // Closed beforehand, so that finding the dice touchable at the end shows it was given again
    // and not merely left open from the start.
    f.Seat(0).dice()->SetTouchable(false);
    f.Throw(4);
    // The move takes 1.0 s; the further 0.3 s puts the removal in the middle of the walk back.
    f.RunFor(1.0 + 0.3);
    ASSERT_EQ(f.manager().runningWalkBacks(), 1);
    RemoveByTouch(f, 2);
    f.Settle();
    EXPECT_EQ(f.TurnId(), 0);
    EXPECT_TRUE(f.Seat(0).dice()->touchable());
}

TEST(RemoveSeat, ARemovedSeatsPartnersOnASafeSquareAreDrawnAloneAgain) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.Place(0, 0, 8);
    // Seat 1 starts 13 squares after seat 0: 47 + 13 - 52 = 8. The square is safe, so the two
    // tokens share it and neither is captured.
    f.Place(1, 0, 47);  // global square 8, safe
    // No move arrives on the square in this test, so its layout is asked for by hand.
    f.manager().CheckTokenOnSameSquare(8, false);
    ASSERT_TRUE(f.Token(0, 0).isTokenTogetherOnSameSquare);
    RemoveByTouch(f, 1);
    EXPECT_FALSE(f.Token(0, 0).isTokenTogetherOnSameSquare);
    EXPECT_FLOAT_EQ(f.Token(0, 0).gameObject().localScale.x, 1.0f);
}

// Two rules meet when the square is laid out again: tokens sharing a square are drawn together,
// but a token on offer stays full size. The offer has to win for seat 0's token while seat 1's
// token remains grouped.
TEST(RemoveSeat, AnOfferedTokenOnTheRemovedSeatsSquareStaysFullSize) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.PlaceAll(0, {8, 20, 56, 56});
    f.Place(1, 0, 47);  // global square 8, safe
    f.Place(2, 0, 34);  // global square 8 too
    f.manager().CheckTokenOnSameSquare(8, false);
    f.Throw(4);
    // A four can move the tokens on 8 and 20, while those on 56 have no way left. With two to
    // choose from, the game waits for a touch, and the removal falls into that wait.
    ASSERT_EQ(f.OfferedTokens(0), (std::vector<int>{0, 1}));
    RemoveByTouch(f, 2);
    EXPECT_FLOAT_EQ(f.Token(0, 0).gameObject().localScale.x, 1.0f) << "still on offer";
    EXPECT_TRUE(f.Token(1, 0).isTokenTogetherOnSameSquare) << "the square is laid out for the two left";
}

TEST(LeaveMatch, TheBackControlAsksTheQuitQuestion) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    engine::GameObject& quitObject = f.roots.canvas->AddChild("QuitQuestion");
    // The quit question is put together by hand here. The children must be named BG and Text,
    // because the question's wording is read back from that path below.
    auto& question = quitObject.AddComponent<QuitQuestion>();
    engine::GameObject& quit = quitObject.AddChild("Quit_Panel");
    quit.AddChild("BG").AddChild("Text").AddComponent<engine::TextView>();
    quit.SetActive(false);
    question.QuitPanel = &quit;
    f.scene.Step(1.0 / 60);

    engine::GameObject& back = *f.manager().gameObject().scene().Find("Button_Back");
    f.Click(back);
    EXPECT_TRUE(quit.activeSelf());
    EXPECT_EQ(quit.Find("BG/Text")->GetComponent<engine::TextView>()->text, "Are you sure you want to Quit this Mode ?");
    // Opening the question also puts its panel on top of the stack.
    EXPECT_EQ(StackManager::instance->Peek(), &quit);
    f.TouchDice(0);
    EXPECT_EQ(f.Heard("rollDice"), 0) << "the question stops the board";
}

// The match is left in as untidy a state as possible: tokens spread out, a throw under way and a
// question open. Afterwards each piece of shared state is checked, since the static turn and board
// values outlive a match.
TEST(LeaveMatch, TheResetReturnsThePlayAreaToBeforeTheFirstMatch) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::QUICK_MODE, 3});
    // With a token at 5, at 20, at the end and in the yard, the reset meets tokens in quite
    // different places.
    f.PlaceAll(0, {5, 20, 56, -1});
    f.Seat(0).last2DiceValueArray = {4, 5};
    f.TouchDice(0);
    f.RunFor(0.4);
    f.Click(RemoveButton(f, 3));  // the question is left open
    f.LeaveMatch();
    f.scene.Step(1.0 / 60);

    EXPECT_TRUE(f.manager().playerOnBoard.empty());
    EXPECT_TRUE(f.manager().winPlayerList.empty());
    EXPECT_TRUE(f.manager().tokensToPutTogetherList.empty());
    EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurn.get(), nullptr);
    EXPECT_EQ(OfflineGamePlayManager::currentPlayerTurnIndex, 0);
    EXPECT_EQ(OfflineBoardManager::boardSpriteIndex, 0);
    EXPECT_EQ(OfflineBoardManager::playerSize, 2);
    EXPECT_EQ(OfflineGamePlayManager::offlineGamePlayMode, Rules::QUICK_MODE) << "the rule set stays";
    EXPECT_FALSE(Question(f).activeSelf());
    EXPECT_EQ(Yes(f).GetComponent<engine::Button>()->listenerCount(), 0u) << "no stale yes answer";
    for (int s = 0; s < 4; ++s) {
        OfflinePlayerManager& seat = f.Seat(s);
        EXPECT_TRUE(seat.myTokens.empty());
        EXPECT_EQ(seat.myTokenParent->childCount(), 0) << "the tokens are destroyed";
        // Both entries at -1 mean that no throw is remembered. Otherwise the history {4, 5} set
        // above would carry over into the next match's throws.
        EXPECT_EQ(seat.last2DiceValueArray, (std::array<int, 2>{-1, -1}));
        // Faces are stored by value minus one, so entry 0 is the face showing one.
        EXPECT_EQ(seat.dice()->diceSprite->sprite, GlobalStorage::instance->diceNormalSprites[0]);
        EXPECT_EQ(seat.dice()->diceSprite->color, engine::Color::White());
        EXPECT_FALSE(seat.gameObject().activeSelf());
        EXPECT_FALSE(seat.myProfileParent->activeSelf());
        EXPECT_FALSE(seat.myTurnIndicatorArrowObj->activeSelf());
        EXPECT_EQ(seat.myPathBlockImage->localEulerAngles.z, 0.0f);
        EXPECT_FALSE(seat.myPathBlockImage->activeSelf()) << "no block left for a seat the next match may not use";
        EXPECT_FLOAT_EQ(seat.dice()->diceSprite->gameObject().localScale.x, OfflineDiceHandler::kRestScale)
            << "a roll stopped halfway leaves the face at rest";
        // Setting the angle back is not enough: a tween still running would turn the image away
        // from zero again.
        EXPECT_FALSE(f.scene.tweens().IsTweening(*seat.myPathBlockImage));
        EXPECT_EQ(f.Profile(s, "Text_PlayerName")->GetComponent<engine::TextView>()->text, "");
    }

    // A smaller match next: the seats it does not use stay hidden.
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    // A match for two plays on seats 0 and 2, so 1 and 3 are the seats that must stay hidden and
    // without tokens.
    EXPECT_FALSE(f.Seat(1).gameObject().activeSelf());
    EXPECT_FALSE(f.Seat(3).myProfileParent->activeSelf());
    EXPECT_TRUE(f.Seat(1).myTokens.empty());
    EXPECT_EQ(f.Seat(0).myTokenParent->childCount(), 4);
}

TEST(LeaveMatch, ARollStoppedHalfwayLeavesTheFaceAtRestForTheNextMatch) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.TouchDice(0);
    f.RunFor(0.16);  // growing
    ASSERT_GT(f.Seat(0).dice()->diceSprite->gameObject().localScale.x, OfflineDiceHandler::kRestScale + 0.01f);
    f.LeaveMatch();
    // The test lets no time pass between leaving and starting, so the face must be back at its
    // resting size without a later frame to finish the roll.
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    EXPECT_FLOAT_EQ(f.Seat(0).dice()->diceSprite->gameObject().localScale.x, OfflineDiceHandler::kRestScale);
}

// ---- the worst moments ----

enum class Pending { ChangeTurn, ThrowAgain, WalkBack, Rolling, Moving, Offer, ComputerThrow };
// Leaving hides the play area, which ends the routines running on it; a reset in place does not.
enum class Then { RemoveSeatOnTurn, LeaveAndStartAgain, ResetInPlaceAndStartAgain };

// One row of the table: what is pending and what interrupts it. GoogleTest finds PrintTo by itself
// and prints the readable name when a case fails, in place of the raw bytes of the struct.
struct WorstMoment {
    std::string name;
    Pending pending;
    Then then;
    friend void PrintTo(const WorstMoment& c, std::ostream* os) { *os << c.name; }
};

class WorstMomentTest : public ::testing::TestWithParam<WorstMoment> {};

// Seat 1 of three is on turn with something pending when its seat is removed or the match is left.
TEST_P(WorstMomentTest, NothingFromTheOldTurnActsLater) {
    // Each case runs in the same order: bring seat 1 into the pending state and assert that it is
    // really there, note the counters, interrupt, then wait and compare. Without those asserts a
    // case could pass with nothing pending.
    const WorstMoment& c = GetParam();
    // A computer's throw needs a match against the computer; with local players seat 1 would
    // simply wait for a touch.
    const bool computer = c.pending == Pending::ComputerThrow;
    const Local with = computer ? Local::WITH_COMPUTER_PLAYER : Local::WITH_LOCAL_PLAYER;
    ClassicFixture f(7, {1080, 1920}, /*vibrationOn=*/true);
    f.StartMatch({3, with, Rules::CLASSIC_MODE, 0});
    // Starting from seat 1 keeps the outcomes apart: a removal must lead to seat 2 and a new match
    // to seat 0, so a turn left where it was shows up in both.
    f.GiveTurnTo(1);
    switch (c.pending) {
        case Pending::ChangeTurn:
            f.PlaceAll(1, {10, 56, 56, 56});
            f.Throw(4);
            // The token arrives after 1.0 s and the turn passes 0.5 s later. At 1.2 s the change
            // is scheduled but not yet due.
            f.RunFor(1.0 + 0.2);
            ASSERT_TRUE(f.manager().IsInvoking("ChangeTurn"));
            break;
        case Pending::ThrowAgain:
            // From 52 a six would need position 58, beyond the end at 56, and the other tokens are
            // there already. Nothing can move, so the six leaves just the delayed second throw.
            f.PlaceAll(1, {52, 56, 56, 56});
            f.Throw(6);
            f.RunFor(0.2);
            ASSERT_TRUE(f.manager().IsInvoking("DoCurrentPlayerTurnAgain"));
            break;
        case Pending::WalkBack:
            f.PlaceAll(1, {5, 56, 56, 56});
            f.PlaceAll(2, {48, -1, -1, -1});  // seat 1's position 9 is global square 22, seat 2's 48
            f.PlaceAll(0, {22, -1, -1, -1});  // and seat 0's 22
            f.Throw(4);
            // Seat 1 goes from 5 to 9 in 1.0 s and captures both tokens on square 22; 0.3 s later
            // both are still walking home.
            f.RunFor(1.0 + 0.3);
            ASSERT_EQ(f.manager().runningWalkBacks(), 2);
            break;
        case Pending::Rolling:
            f.TouchDice(1);
            f.RunFor(0.2);
            ASSERT_TRUE(f.Seat(1).dice()->isRolling());
            break;
        case Pending::Moving:
            f.PlaceAll(1, {10, 56, 56, 56});
            f.Throw(4);
            f.RunFor(0.5);
            ASSERT_TRUE(f.manager().isTokenMoving());
            break;
        case Pending::Offer:
            // Two tokens that can move are needed. With one, as in the moving case above, the move
            // starts without a touch and there is no offer to interrupt.
            f.PlaceAll(1, {10, 20, 56, 56});
            f.Throw(4);
            ASSERT_EQ(f.OfferedTokens(1).size(), 2u);
            break;
        case Pending::ComputerThrow:
            f.RunFor(0.1);  // seat 1 is a computer: its throw is 0.2 s away
            ASSERT_EQ(f.Heard("rollDice"), 0);
            break;
    }
    // Some cases have already thrown or stepped by now, so the checks below compare with these
    // counts and not with zero.
    const int rollsBefore = f.Heard("rollDice");
    const int stepsBefore = f.Heard("tokenMove");
    const int vibrationsBefore = f.device.vibrations;  // one each time a person is given the dice

    if (c.then == Then::RemoveSeatOnTurn) {
        const double removedAt = f.Now();
        f.manager().OpenRemovePlayerConfirmationPanel(1);
        Yes(f).GetComponent<engine::Button>()->Click();
        EXPECT_EQ(f.TurnId(), 2);
        EXPECT_FALSE(f.Seat(1).diceObject()->activeSelf());
        EXPECT_FALSE(f.Seat(1).myTurnIndicatorArrowObj->activeSelf());
        for (int t = 0; t < 4; ++t) EXPECT_FALSE(f.Token(1, t).touchable());
        if (computer) {
            // Seat 2 (a computer too) throws 0.3 s after it got the turn, once.
            f.RunUntil(removedAt + 0.29);
            EXPECT_EQ(f.Heard("rollDice"), rollsBefore) << c.name;
            f.RunUntil(removedAt + 0.3);
            EXPECT_EQ(f.Heard("rollDice"), rollsBefore + 1) << c.name;
            // The checks below expect a person who waits for a touch. A computer would go on
            // playing while the scene settles.
            return;
        }
        EXPECT_TRUE(f.Seat(2).dice()->touchable());
        f.Settle();
        EXPECT_EQ(f.TurnId(), 2) << c.name;
        EXPECT_TRUE(f.Seat(2).dice()->touchable()) << c.name;
        EXPECT_EQ(f.Heard("rollDice"), rollsBefore) << c.name;
        EXPECT_EQ(f.Heard("tokenMove"), stepsBefore) << c.name;
        EXPECT_EQ(f.device.vibrations, vibrationsBefore + 1) << c.name << ": the dice was given once, to seat 2";
        // Two walks were under way when seat 1 left: one token of seat 2 and one of seat 0. Both
        // have to end in their own yards, not somewhere along the path.
        if (c.pending == Pending::WalkBack) {
            // The captured tokens are home, in their yards.
            EXPECT_TRUE(engine::Near(f.Token(2, 0).tokenRoot().localPosition, GlobalStorage::instance->playerInitialPositions[2][0]));
            EXPECT_TRUE(engine::Near(f.Token(0, 0).tokenRoot().localPosition, GlobalStorage::instance->playerInitialPositions[0][0]));
            EXPECT_EQ(f.Token(2, 0).currentPositionIndex, -1);
        }
        return;
    }

    // Leave and start the next match in the same moment.
    if (c.then == Then::LeaveAndStartAgain) f.LeaveMatch();
    else f.manager().ResetOfflineGamePlayThings();
    // The next match starts without a frame in between, so anything the old one left scheduled
    // would run against the new tokens and the new turn.
    f.StartMatch({3, with, Rules::CLASSIC_MODE, 0});
    f.Settle();
    EXPECT_EQ(f.TurnId(), 0) << c.name;
    EXPECT_TRUE(f.Seat(0).dice()->touchable()) << c.name;
    EXPECT_FALSE(f.Seat(0).dice()->isRolling());
    EXPECT_EQ(f.Heard("rollDice"), rollsBefore) << c.name;
    EXPECT_EQ(f.Heard("tokenMove"), stepsBefore) << c.name;
    // Starting a match gives seat 0 its dice without a vibration, so one more here could only come
    // from the dice being given again.
    EXPECT_EQ(f.device.vibrations, vibrationsBefore) << c.name << ": nothing gave the dice again";
    EXPECT_FALSE(f.manager().isTokenMoving());
    EXPECT_EQ(f.manager().runningWalkBacks(), 0);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(f.Seat(s).myTokenParent->childCount(), 4) << "only the new tokens are left";
        EXPECT_EQ(f.Seat(s).last2DiceValueArray, (std::array<int, 2>{-1, -1}));
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(f.Token(s, t).currentPositionIndex, -1);
            EXPECT_TRUE(engine::Near(f.Token(s, t).tokenRoot().localPosition, GlobalStorage::instance->playerInitialPositions[s][t]));
            EXPECT_FALSE(f.Token(s, t).touchable());
        }
    }
    // The new match plays normally.
    f.Seat(0).last2DiceValueArray = {3, 4};
    f.TouchDice(0);
    f.RunFor(0.4);
    EXPECT_EQ(f.Token(0, 0).currentPositionIndex, 0);
}

// Crosses the seven pending states with the three interruptions, which makes 21 cases named like
// "dice rolling, leave". A new pending state needs an entry here as well as its own branch in the
// test's switch.
std::vector<WorstMoment> AllWorstMoments() {
    const std::pair<Pending, const char*> pendings[] = {
        {Pending::ChangeTurn, "turn change pending"}, {Pending::ThrowAgain, "throw again pending"},
        {Pending::WalkBack, "walk-backs running"},   {Pending::Rolling, "dice rolling"},
        {Pending::Moving, "token moving"},           {Pending::Offer, "tokens offered"},
        {Pending::ComputerThrow, "computer about to throw"}};
    std::vector<WorstMoment> cases;
    for (auto [pending, what] : pendings)
        for (auto [then, how] : {std::pair{Then::RemoveSeatOnTurn, ", remove"}, std::pair{Then::LeaveAndStartAgain, ", leave"},
                                 std::pair{Then::ResetInPlaceAndStartAgain, ", reset in place"}}) {
            cases.push_back({std::string(what) + how, pending, then});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, WorstMomentTest, ::testing::ValuesIn(AllWorstMoments()));


// Removing a seat that comes before the seat on turn in play order shifts the turn index with it.
TEST(RemoveSeat, RemovingASeatAheadOfTheSeatOnTurnKeepsTheTurnAndItsSuccessor) {
    struct Case {
        int players, onTurn, removed, next;  // seat ids
    };
    // In each row the removed seat comes before the one on turn, so the index must drop by one.
    // For {4, 2, 0, 3} the order becomes {1, 2, 3}, seat 2 moves from entry 2 to entry 1, and seat
    // 3 follows. {4, 3, 0, 1} also covers the wrap from the last entry back to the first.
    for (Case c : {Case{4, 2, 0, 3}, Case{4, 2, 1, 3}, Case{4, 3, 1, 0}, Case{4, 3, 0, 1}, Case{3, 2, 0, 1},
                   Case{3, 1, 0, 2}, Case{4, 1, 0, 2}}) {
        ClassicFixture f;
        f.StartMatch({c.players, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        f.GiveTurnTo(c.onTurn);
        RemoveByTouch(f, c.removed);
        const std::string which = std::to_string(c.players) + " seats, seat " + std::to_string(c.removed) +
                                  " removed with seat " + std::to_string(c.onTurn) + " on turn";
        EXPECT_EQ(f.TurnId(), c.onTurn) << which;
        const auto& order = f.manager().playerOnBoard;
        // Checked with ASSERT before the list is indexed: an index left too high, such as 3 in a
        // list of three, must stop the test here and not read past the end.
        ASSERT_LT(static_cast<size_t>(OfflineGamePlayManager::currentPlayerTurnIndex), order.size()) << which;
        EXPECT_EQ(order[static_cast<size_t>(OfflineGamePlayManager::currentPlayerTurnIndex)].get(), f.TurnSeat()) << which;
        // Called directly, so the successor is known at once without playing out a move.
        f.manager().ChangeTurn();
        EXPECT_EQ(f.TurnId(), c.next) << which;
    }
}

TEST(LeaveMatch, TheNextMatchShowsNoMarkOfTheLastAndOnlyTheFirstSeatsDice) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.WinWithLastToken(1);  // seat 1 shows its win mark
    // Lets the turn change after the win go through first, so that the removal meets an ordinary
    // turn.
    f.RunFor(0.5);
    RemoveByTouch(f, 3);    // seat 3 its left mark
    f.GiveTurnTo(2);        // and seat 0's dice was shown before seat 2's
    ASSERT_TRUE(f.Profile(1, "Image_Win")->activeSelf());
    ASSERT_TRUE(f.Profile(3, "Image_Left")->activeSelf());
    ASSERT_TRUE(f.Seat(2).diceObject()->activeSelf());
    f.LeaveMatch();

    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    for (int s = 0; s < 4; ++s) {
        EXPECT_FALSE(f.Profile(s, "Image_Win")->activeSelf()) << s;
        EXPECT_FALSE(f.Profile(s, "Image_Left")->activeSelf()) << s;
        EXPECT_TRUE(f.Profile(s, "Image_DiceHandlerBackImage")->activeSelf()) << s;
        // The check covers the whole chain of parents, because what matters is whether the dice
        // can be seen, not just its own flag.
        EXPECT_EQ(f.Seat(s).diceObject()->activeInHierarchy(), s == 0) << "only the first seat's dice, seat " << s;
    }
}


TEST(RemoveSeat, AMatchEndedByARemovalMidRollLeavesTheDiceShowingItsValue) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.WinWithLastToken(1);
    f.RunFor(0.5);
    ASSERT_EQ(f.TurnId(), 2);
    f.manager().OpenRemovePlayerConfirmationPanel(0);  // asked before, answered during seat 2's roll
    f.TouchDice(2);
    // The value is fixed as soon as the dice is touched. It is kept here because the face shows
    // other frames until the roll ends.
    const int value = OfflineDiceHandler::diceValue;
    f.RunFor(0.16);
    OfflineDiceHandler& dice = *f.Seat(2).dice();
    ASSERT_TRUE(dice.isRolling());
    // Seat 1 has won and seat 0 now leaves, so seat 2 is the last one and the match ends in the
    // middle of its roll.
    Yes(f).GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(f.WinnersShown());
    EXPECT_TRUE(f.Seat(2).diceObject()->activeSelf()) << "the dice stays on screen";
    // The face for a value sits one entry lower: a five is entry 4.
    EXPECT_EQ(dice.diceSprite->sprite, GlobalStorage::instance->diceNormalSprites[static_cast<size_t>(value - 1)])
        << "the face of the value thrown, not a rolling frame";
    EXPECT_FLOAT_EQ(dice.diceSprite->gameObject().localScale.x, OfflineDiceHandler::kRestScale);
}


TEST(RemoveSeat, ARemovedSeatsCardIsGreyedWithItsNameInTheMiddleAndSaysLeft) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    // These references are used again after the match is left and restarted. That works because
    // the profile card belongs to the board and is reused, unlike the tokens, which are destroyed.
    engine::GameObject& card = *f.Seat(3).myProfileParent;
    engine::GameObject& name = *f.Profile(3, "Text_PlayerName");
    const float nameX = name.localPosition.x;
    ASSERT_NE(nameX, 0.0f) << "beside the dice holder while the seat plays";
    ASSERT_EQ(card.GetComponent<engine::ImageView>()->color, engine::Color::White());
    RemoveByTouch(f, 3);

    const engine::Color grey = card.GetComponent<engine::ImageView>()->color;
    // Tests for a look and not an exact colour: darker than white, with the channels close
    // together. The wider 0.15 leaves room for a slightly tinted grey.
    EXPECT_LT(grey.r, 0.7f);
    EXPECT_NEAR(grey.r, grey.g, 0.1f);
    EXPECT_NEAR(grey.g, grey.b, 0.15f);
    EXPECT_EQ(name.localPosition.x, 0.0f) << "the name in the middle of the card";
    EXPECT_TRUE(name.activeInHierarchy());
    engine::GameObject& mark = *f.Profile(3, "Image_Left");
    EXPECT_TRUE(mark.activeInHierarchy());
    EXPECT_EQ(mark.Find("Text")->GetComponent<engine::TextView>()->text, "Left");
    EXPECT_EQ(f.Seat(1).myProfileParent->GetComponent<engine::ImageView>()->color, engine::Color::White()) << "others as they were";

    f.LeaveMatch();
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    EXPECT_EQ(card.GetComponent<engine::ImageView>()->color, engine::Color::White()) << "the next match shows it playing";
    // The name must return to the place noted before the removal; resetting the colour alone would
    // leave it in the middle of the card.
    EXPECT_EQ(name.localPosition.x, nameX);
}

}  // namespace
