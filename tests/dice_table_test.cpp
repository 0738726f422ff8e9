// The "Dice" table: each throw counts its face for its seat and adds what the throw rule gives a
// fair die for that throw (a forced six counts whole, a throw after two sixes spreads over 1..5).
#include <gtest/gtest.h>

#include <cmath>

#include "classic/offline_dice_handler.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "classic/throw_tally.h"
#include "game_fixture.h"
#include "scene/dice_panel.h"

namespace {

TEST(ThrowTally, EachThrowAddsTheSharesItsRangeAllows) {
    const struct {
        classic_rules::ThrowFaces range;
        int face;
        std::array<double, 6> expected;
    } cases[] = {
        {{1, 6}, 3, {1 / 6.0, 1 / 6.0, 1 / 6.0, 1 / 6.0, 1 / 6.0, 1 / 6.0}},
        {{6, 6}, 6, {0, 0, 0, 0, 0, 1}},                 // forced after two misses with nothing to move
        {{1, 5}, 2, {0.2, 0.2, 0.2, 0.2, 0.2, 0}},       // no third six
    };
    for (const auto& c : cases) {
        classic_rules::ThrowTally tally;
        tally.Add(2, c.range, c.face);
        EXPECT_EQ(tally.seats[2].throws, 1);
        EXPECT_EQ(tally.seats[2].counts[static_cast<size_t>(c.face - 1)], 1);
        for (size_t f = 0; f < 6; ++f) EXPECT_NEAR(tally.seats[2].expected[f], c.expected[f], 1e-12);
        EXPECT_EQ(tally.seats[0].throws, 0);
    }
    classic_rules::ThrowTally tally;
    tally.Add(4, {1, 6}, 3);  // no such seat
    tally.Add(0, {1, 6}, 7);  // no such face
    EXPECT_EQ(tally.seats[0].throws, 0);
}

class DiceTable : public GameFixture {};

TEST_F(DiceTable, ShowsTheMatchsThrowsBesideTheRulesShares) {
    StartApp();
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/Button_Start"));
    OfflineGamePlayManager& match = *OfflineGamePlayManager::instance;
    int throws = 0;
    for (int frame = 0; frame < 6000 && throws < 12; ++frame) {
        OfflinePlayerManager* seat = OfflineGamePlayManager::currentPlayerTurn.get();
        OfflineDiceHandler* dice = seat ? seat->dice() : nullptr;
        if (dice && dice->touchable() && !StackManager::PanelOpen()) {
            scene->Touch(scene->WorldToScreen(dice->gameObject().position()));
            ++throws;
        }
        for (auto& ref : seat ? seat->myTokens : std::vector<OfflineGamePlayManager::TokenRef>{})
            if (ref && ref->touchable()) {
                scene->Touch(scene->WorldToScreen(ref->gameObject().position()));
                break;
            }
        Frame();
    }
    ASSERT_EQ(throws, 12);
    ASSERT_TRUE(Tap("Button_Dice"));
    ASSERT_TRUE(Shown("DicePanel"));
    int shownCounts = 0;
    double shownShares = 0;
    for (int id : {0, 2}) {  // two players sit in opposite yards
        const auto& tally = match.throwTally.seats[static_cast<size_t>(id)];
        const std::string seat = "DicePanel/Card/Seat_" + std::to_string(id);
        ASSERT_TRUE(Shown(seat));
        for (int f = 1; f <= 6; ++f) {
            const std::string count = Obj(seat + "/Count_" + std::to_string(f)).GetComponent<engine::TextView>()->text;
            const std::string share = Obj(seat + "/Rule_" + std::to_string(f)).GetComponent<engine::TextView>()->text;
            EXPECT_EQ(count, std::to_string(tally.counts[static_cast<size_t>(f - 1)]));
            shownCounts += std::stoi(count);
            shownShares += std::stod(share);
        }
    }
    EXPECT_EQ(shownCounts, 12);
    EXPECT_NEAR(shownShares, 12, 0.3);  // each throw's shares add up to one (shown to a tenth)
    EXPECT_FALSE(Shown("DicePanel/Card/Seat_1"));
    EXPECT_EQ(Obj("DicePanel/Card/Text_Rule").GetComponent<engine::TextView>()->text.find("17.9 %") != std::string::npos, true);
    BackKey();
    EXPECT_FALSE(Shown("DicePanel"));
}

}  // namespace
