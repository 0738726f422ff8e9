// The challenge rules as plain functions: the movable check, square resolution, stars and the
// level list's progress.
#include <gtest/gtest.h>

#include "challenge/challenge_rules.h"

namespace {

using namespace challenge;

// The result is a step count, and 0 means the throw moves nothing. From 53 a 3 fits exactly (53 +
// 3 = 56), while a 5 would reach 58 and is refused whole, not shortened to 3.
TEST(ChallengeRules, NormalMoveSteps) {
    struct Case {
        int posIndex, current, dice, steps;
    } cases[] = {
        {-1, -1, 6, 1},   // the yard opens on a 6 only, one step to square 0
        {-1, -1, 5, 0},   //
        {-2, -2, 6, 0},   // another negative start never moves
        {53, 53, 3, 3},   // ends on 56
        {53, 53, 5, 0},   // never past 56
        {56, 56, 1, 0},   // home stays home
        {0, 0, 6, 6},     //
        {10, 10, 4, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalMoveSteps(c.posIndex, c.current, c.dice), c.steps) << c.posIndex << " +" << c.dice;
}

TEST(ChallengeRules, SquareResolutionActsInListOrderAndTheLastElementDecides) {
    // The fields are type, value and square. Three elements sit on square 12: the two dice add 2 +
    // 1 = 3 throws, and Plus, the last of them in the list, becomes takeOver.
    const std::vector<BoardElement> elements{{ElementType::Bomb, 0, 30},     {ElementType::PowerUp, 0, 15},
                                             {ElementType::ExtraDice, 2, 12}, {ElementType::ExtraDice, 1, 12},
                                             {ElementType::Plus, 3, 12},      {ElementType::Minus, -2, 40}};
    SquareOutcome dicePlus = ResolveSquare(elements, 12);
    EXPECT_EQ(dicePlus.acting.size(), 3u);
    EXPECT_EQ(dicePlus.extraThrows, 3);
    // Must end the test on failure, because the next line dereferences takeOver.
    ASSERT_TRUE(dicePlus.handled);
    EXPECT_EQ(dicePlus.takeOver->type, ElementType::Plus);

    EXPECT_FALSE(ResolveSquare(elements, 13).handled);  // stepped over squares never count: only the end
    EXPECT_TRUE(ResolveSquare(elements, 30).handled);
    EXPECT_EQ(ResolveSquare(elements, 30).takeOver->type, ElementType::Bomb);

    // The signed value is added to the square, 12 + 3 = 15 and 40 - 2 = 38, while the power-up
    // goes from 15 straight to 56.
    EXPECT_EQ(FollowUpEnd(ElementType::Plus, 3, 12), 15);
    EXPECT_EQ(FollowUpEnd(ElementType::Minus, -2, 40), 38);
    EXPECT_EQ(FollowUpEnd(ElementType::PowerUp, 0, 15), 56);
}

TEST(ChallengeRules, ElementsActInTheOrderTheyAreMade) {
    Challange level;
    // The lists are filled in the reverse of the expected order, so the order must come from
    // ElementsOf. It matters because ResolveSquare lets the last match on a square win. The sign
    // picks the type: 4 gives Plus, -3 gives Minus.
    level.plus_minus = {{20, 4}, {30, -3}};
    level.dice = {{2, 10}};
    level.power = {{15}};
    level.bomb = {{5}};
    std::vector<ElementType> order;
    for (const auto& e : ElementsOf(level)) order.push_back(e.type);
    EXPECT_EQ(order, (std::vector<ElementType>{ElementType::Bomb, ElementType::PowerUp, ElementType::ExtraDice,
                                               ElementType::Plus, ElementType::Minus}));
}

TEST(ChallengeRules, TheBudgetGrowsUpToItsCapAndNoFurther) {
    using challenge::BudgetAfterExtraThrows;
    using challenge::kMaxThrowsLeft;
    EXPECT_EQ(BudgetAfterExtraThrows(3, 0), 3);
    EXPECT_EQ(BudgetAfterExtraThrows(3, 99), 102);
    // Lands exactly on the cap; the next case would pass it by 94 and is cut back.
    EXPECT_EQ(BudgetAfterExtraThrows(kMaxThrowsLeft - 99, 99), kMaxThrowsLeft);
    EXPECT_EQ(BudgetAfterExtraThrows(kMaxThrowsLeft - 5, 99), kMaxThrowsLeft);
    EXPECT_EQ(BudgetAfterExtraThrows(kMaxThrowsLeft, 99), kMaxThrowsLeft);
    // The cap never costs a star: it is at least the three-star threshold of the largest budget.
    EXPECT_EQ(challenge::StarsForWin(challenge::kMaxDiceCount, kMaxThrowsLeft), 3);
}

TEST(ChallengeRules, StarThresholds) {
    // A half goes to its even neighbour. The three-star rows below match half the dice count
    // rounded this way: 5 dice need 2 left, 7 need 4, and 1 needs 0.
    EXPECT_EQ(RoundHalfToEven(2.5), 2);
    EXPECT_EQ(RoundHalfToEven(3.5), 4);
    EXPECT_EQ(RoundHalfToEven(0.5), 0);
    // dice_count, throws left, stars
    struct Case {
        // With 5 dice no row gives two stars: 2 left earns three and 1 left earns one.
        int dice, left, stars;
    } cases[] = {{1, 0, 3}, {3, 2, 3}, {3, 1, 2}, {3, 0, 1}, {5, 2, 3}, {5, 1, 1}, {5, 0, 1},
                 {7, 4, 3}, {7, 3, 2}, {7, 2, 2}, {7, 1, 1}, {10, 5, 3}, {10, 4, 2}, {10, 3, 2}, {10, 2, 1}};
    for (const auto& c : cases) EXPECT_EQ(StarsForWin(c.dice, c.left), c.stars) << c.dice << " with " << c.left << " left";
}

TEST(ChallengeRules, StarStringKeepsTheBestOfEachLevel) {
    struct Case {
        // Levels count from 1, so level 2 is the second character. A worse result leaves the old
        // star, and a level just past the end is appended.
        const char* before;
        int level;
        char stars;
        const char* after;
    } cases[] = {{"312", 2, '3', "332"}, {"312", 1, '1', "312"}, {"31", 3, '2', "312"}, {"", 1, '2', "2"}};
    for (const auto& c : cases) EXPECT_EQ(StarStringAfterWin(c.before, c.level, c.stars), c.after) << c.before;
}

TEST(ChallengeRules, LevelListProgress) {
    // Tiles count from 0, so with 3 levels done tile 3 is the frontier. The flag makes even tile
    // 40 completed.
    EXPECT_EQ(LevelTileLook(0, 3, false), TileLook::Completed);
    EXPECT_EQ(LevelTileLook(3, 3, false), TileLook::Frontier);
    EXPECT_EQ(LevelTileLook(4, 3, false), TileLook::Locked);
    EXPECT_EQ(LevelTileLook(40, 3, true), TileLook::Completed);
    EXPECT_EQ(TileStars("321", 1), 2);
    // An index past the end and a character that is no digit both read as 0 stars.
    EXPECT_EQ(TileStars("321", 5), 0);
    EXPECT_EQ(TileStars("3x1", 1), 0);
    EXPECT_TRUE(OpensNextTile(98, false));
    EXPECT_FALSE(OpensNextTile(99, false));
    EXPECT_FALSE(OpensNextTile(5, true));

    // The offsets fit (completed / 4 - 3) * 100 in whole numbers, with no scroll while that is 0
    // or less: 87 gives (21 - 3) * 100 = 1800. For 96 it would be 2100, which is held at 1920.
    struct Case {
        int completed;
        std::optional<float> to;
    } scrolls[] = {{8, std::nullopt}, {15, std::nullopt}, {16, 100.0f}, {24, 300.0f}, {87, 1800.0f}, {88, 1900.0f},
                   {96, 1920.0f}};
    for (const auto& c : scrolls) EXPECT_EQ(LevelListScroll(c.completed), c.to) << c.completed;
}

}  // namespace
