// Turn control: who gets the dice next, winning, the end of the match and the winners panel.
#include "classic_fixture.h"

namespace {

// Lets the seat on turn bring its last token home with a 3.
void WinNow(ClassicFixture& f, int seat) {
    f.GiveTurnTo(seat);
    // 56 is the finish, so 53 + 3 brings the last token home. As the only token that can move, it
    // needs no touch to choose it.
    f.PlaceAll(seat, {53, 56, 56, 56});
    f.Seat(seat).dice()->SetTouchable(false);
    f.Throw(3);
    // Long enough for the win to be recorded; a test that plays on waits another 0.5 seconds for
    // the next seat to get the dice.
    f.RunFor(0.8);
}

TEST(TurnControl, AfterAWinTheSeatThatFollowedTheWinnerPlays) {
    struct Case {
        int winner, next;
    };
    // The winner leaves the play order, which shifts the seats behind it. After seat 1 wins, {0,
    // 2, 3} has seat 2 in the winner's old place, so stepping on from there would skip it. After
    // seat 3 wins, the order wraps round to 0.
    for (Case c : {Case{1, 2}, Case{3, 0}, Case{0, 1}}) {
        ClassicFixture f;
        f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        WinNow(f, c.winner);
        EXPECT_EQ(f.SeatIds(f.manager().winPlayerList), std::vector<int>{c.winner});
        EXPECT_FALSE(f.WinnersShown());
        f.RunFor(0.5);
        EXPECT_EQ(f.TurnId(), c.next) << "winner " << c.winner;
        EXPECT_TRUE(f.Seat(c.next).dice()->touchable());
        // Play order goes on without the winner.
        f.Seat(c.next).dice()->SetTouchable(false);
        f.Throw(5);  // nothing out of the yard moves
        f.RunFor(0.5);
        EXPECT_NE(f.TurnId(), c.winner);
    }
}

TEST(TurnControl, TheLastWinEndsTheMatchWithTheFinishingOrder) {
    {
        ClassicFixture f;
        f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        WinNow(f, 2);
        ASSERT_TRUE(f.WinnersShown()) << "two seats: the first win ends the match";
        // Names go by play order, not by seat id: seat 2 is the second player here and shows as
        // Ben, while in the three-seat match below it is Player 3.
        EXPECT_EQ(f.WinnerRows(), (std::vector<std::string>{"Ben", "Ann"}));
        EXPECT_EQ(StackManager::instance->Peek(), f.manager().WinnerPanel.get());
    }
    {
        ClassicFixture f;
        f.StartMatch({3, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        WinNow(f, 2);
        f.RunFor(0.5);
        WinNow(f, 0);
        ASSERT_TRUE(f.WinnersShown());
        // Only two seats won; seat 1, the last one left, is added at the end so that the list
        // holds the whole order.
        EXPECT_EQ(f.SeatIds(f.manager().winPlayerList), (std::vector<int>{2, 0, 1}));
        EXPECT_EQ(f.WinnerRows(), (std::vector<std::string>{"Player 3", "Ann", "Ben"}));
        f.Settle();
        EXPECT_EQ(f.TurnId(), 0) << "nobody gets the dice after the end";
        EXPECT_FALSE(f.AnyTouchArea());
    }
}

TEST(TurnControl, AgainstTheComputerThePanelShowsYouAndTheComputers) {
    ClassicFixture f;
    f.StartMatch({3, Local::WITH_COMPUTER_PLAYER, Rules::CLASSIC_MODE, 0});
    f.manager().CancelPendingTurnActions();  // take over the computer seats' throws
    WinNow(f, 1);
    // The win may have left a computer's turn or throw waiting, which would interfere once seat 0
    // is given the dice.
    f.manager().CancelPendingTurnActions();
    f.GiveTurnTo(0);
    f.manager().CancelPendingTurnActions();
    WinNow(f, 0);
    ASSERT_TRUE(f.WinnersShown());
    EXPECT_EQ(f.WinnerRows(), (std::vector<std::string>{"Computer 1", "You", "Computer 2"}));
}

TEST(TurnControl, RowsOfAnEarlierLargerMatchDoNotShow) {
    ClassicFixture f;
    f.StartMatch({4, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    for (int seat : {0, 1, 2}) {
        WinNow(f, seat);
        f.RunFor(0.5);
    }
    ASSERT_EQ(f.WinnerRows().size(), 4u);
    // The same fixture goes on to the second match, so the panel has already shown four rows when
    // only two are due.
    f.LeaveMatch();
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    WinNow(f, 0);
    EXPECT_EQ(f.WinnerRows(), (std::vector<std::string>{"Ann", "Ben"}));
}

TEST(TurnControl, AComputerThrowsAfterThreeTenthsWithoutArrowOrVibration) {
    // Vibration is switched on, so an unchanged count at the end is due to the computer's turn and
    // not to the setting.
    ClassicFixture f(7, {1080, 1920}, /*vibrationOn=*/true);
    f.StartMatch({2, Local::WITH_COMPUTER_PLAYER, Rules::CLASSIC_MODE, 0});
    f.Seat(0).last2DiceValueArray = {6, 6};  // the person's throw cannot be a six: the turn passes
    f.TouchDice(0);
    // 0.4 seconds for the throw and 0.5 until the dice passes on, so the clock read below gives
    // the moment seat 2 got its turn.
    f.RunFor(0.4 + 0.5);
    ASSERT_EQ(f.TurnId(), 2);
    const double given = f.Now();
    const int vibrations = f.device.vibrations;
    EXPECT_FALSE(f.Seat(2).dice()->touchable()) << "the person cannot throw for the computer";
    EXPECT_FALSE(f.Seat(2).myTurnIndicatorArrowObj->activeSelf());
    EXPECT_EQ(f.TouchDice(2).collider, nullptr);
    f.RunUntil(given + 0.29);
    // The one sound so far is the person's own throw.
    EXPECT_EQ(f.Heard("rollDice"), 1);
    f.RunUntil(given + 0.3);
    EXPECT_EQ(f.Heard("rollDice"), 2) << "the computer threw";
    EXPECT_EQ(f.device.vibrations, vibrations);
}

TEST(TurnControl, APersonGettingTheDiceSeesTheArrowAndFeelsTheSwitchedVibration) {
    for (bool vibrationOn : {false, true}) {
        ClassicFixture f(7, {1080, 1920}, vibrationOn);
        f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
        f.Seat(0).last2DiceValueArray = {6, 6};
        f.TouchDice(0);
        f.RunFor(0.9);
        ASSERT_EQ(f.TurnId(), 2);
        EXPECT_TRUE(f.Seat(2).myTurnIndicatorArrowObj->activeSelf());
        EXPECT_FALSE(f.Seat(0).myTurnIndicatorArrowObj->activeSelf());
        // This is the total since the fixture was made: seat 0 getting the dice at the start adds
        // nothing, and only the pass to seat 2 counts.
        EXPECT_EQ(f.device.vibrations, vibrationOn ? 1 : 0);
    }
}


TEST(TurnControl, ASeatsDiceIsFreshAgainWhenItsTurnComesRound) {
    ClassicFixture f;
    f.StartMatch({2, Local::WITH_LOCAL_PLAYER, Rules::CLASSIC_MODE, 0});
    f.Seat(0).last2DiceValueArray = {6, 6};  // no six: nothing leaves the yard
    f.TouchDice(0);
    f.RunFor(0.4);
    ASSERT_FLOAT_EQ(f.Seat(0).dice()->diceSprite->color.a, 0.5f) << "the used throw";
    f.RunFor(0.5);
    ASSERT_EQ(f.TurnId(), 2);
    // A six here could bring a token out and keep the turn with seat 2.
    f.Seat(2).last2DiceValueArray = {6, 6};
    f.TouchDice(2);
    f.RunFor(0.9);
    ASSERT_EQ(f.TurnId(), 0);
    EXPECT_EQ(f.Seat(0).dice()->diceSprite->color, engine::Color::White()) << "opaque white, not the used throw";
    EXPECT_TRUE(f.Seat(0).diceObject()->activeSelf());
}

}  // namespace
