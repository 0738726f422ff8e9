// Whole classic matches, played by touches to the winners panel.
#include <algorithm>

#include "classic_fixture.h"

namespace {

struct WholeMatch {
    int players;
    Rules rules;
    std::uint64_t seed;
};

class WholeMatchTest : public ::testing::TestWithParam<WholeMatch> {};

// Watches the seats win during the match and checks that the panel lists them in that order,
// with the seat left in play last.
TEST_P(WholeMatchTest, PeopleOnlyMatchEndsWithTheFinishingOrder) {
    const WholeMatch& param = GetParam();
    ClassicFixture f(param.seed);
    f.StartMatch({param.players, Local::WITH_LOCAL_PLAYER, param.rules, 1});
    std::vector<int> seatsInMatch = f.SeatIds(f.manager().playerOnBoard);

    std::vector<int> winOrder;
    auto noteNewWinners = [&] {
        for (int seat : seatsInMatch) {
            bool won = f.Profile(seat, "Image_Win")->activeSelf();
            if (won && std::find(winOrder.begin(), winOrder.end(), seat) == winOrder.end()) {
                winOrder.push_back(seat);
                // A winner has every token finished (quick rules put them all on the final square).
                for (int t = 0; t < 4; ++t) EXPECT_EQ(f.Token(seat, t).currentPositionIndex, 56);
            }
        }
    };
    for (int action = 0; action < 40000 && !f.WinnersShown(); ++action) {
        noteNewWinners();
        OfflinePlayerManager* turn = f.TurnSeat();
        ASSERT_NE(turn, nullptr);
        // Only the seat on turn answers: either its dice or the tokens it is offered, never both.
        for (engine::GameObject* area : f.TouchAreas()) {
            auto* token = area->GetComponent<OfflineTokenHandler>();
            bool ownToken = token && token->myPlayer.get() == turn;
            ASSERT_TRUE(area == turn->diceObject() || ownToken) << area->name() << " answers out of turn";
            ASSERT_FALSE(ownToken && turn->dice()->touchable()) << "dice and tokens at once";
        }
        if (turn->dice()->touchable()) {
            ASSERT_EQ(f.TouchDice(turn->playerId).collider, turn->diceObject());
        } else if (auto offered = f.OfferedTokens(turn->playerId); !offered.empty()) {
            ASSERT_EQ(f.TouchToken(turn->playerId, offered.front()).collider,
                      &f.Token(turn->playerId, offered.front()).gameObject());
        } else {
            ASSERT_TRUE(f.scene.StepToNextDue()) << "the match stalled";
        }
    }
    ASSERT_TRUE(f.WinnersShown());
    noteNewWinners();
    ASSERT_EQ(winOrder.size(), seatsInMatch.size() - 1) << "every seat but the last has won";
    for (int seat : seatsInMatch)
        if (std::find(winOrder.begin(), winOrder.end(), seat) == winOrder.end()) winOrder.push_back(seat);

    EXPECT_EQ(f.SeatIds(f.manager().winPlayerList), winOrder);
    std::vector<std::string> names;
    for (int seat : winOrder) names.push_back(f.ShownName(seat));
    EXPECT_EQ(f.WinnerRows(), names);
    EXPECT_EQ(static_cast<int>(names.size()), param.players);
    // Only the last seat in play is left; nothing is touchable or pending any more.
    EXPECT_EQ(f.manager().playerOnBoard.size(), 1u);
    EXPECT_FALSE(f.AnyTouchArea());
    EXPECT_EQ(StackManager::instance->Peek(), f.manager().WinnerPanel.get());
    f.Settle();
    EXPECT_EQ(f.SeatIds(f.manager().winPlayerList), winOrder);
}

INSTANTIATE_TEST_SUITE_P(AllSizesBothRules, WholeMatchTest,
                         ::testing::Values(WholeMatch{2, Rules::CLASSIC_MODE, 3}, WholeMatch{3, Rules::CLASSIC_MODE, 4},
                                           WholeMatch{4, Rules::CLASSIC_MODE, 5}, WholeMatch{2, Rules::QUICK_MODE, 6},
                                           WholeMatch{3, Rules::QUICK_MODE, 7}, WholeMatch{4, Rules::QUICK_MODE, 8}));

TEST(ComputerMatch, FourSeatsAgainstTheComputerReachTheWinnersPanel) {
    ClassicFixture f(11);
    f.StartMatch({4, Local::WITH_COMPUTER_PLAYER, Rules::CLASSIC_MODE, 2});
    EXPECT_EQ(f.ShownName(0), "You");
    ASSERT_TRUE(f.PlayToEnd());
    std::vector<std::string> rows = f.WinnerRows();
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Computer 1", "Computer 2", "Computer 3", "You"}));
    f.Settle();
    EXPECT_FALSE(f.AnyTouchArea());
}

}  // namespace
