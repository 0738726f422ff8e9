/*
 * Works out moves, square effects, stars and level-list looks from the arguments alone, keeping
 * nothing between calls. ElementsOf flattens a level into one ordered list, ResolveSquare picks
 * from it what acts on a square, and FollowUpEnd gives the square where the resulting move ends.
 * Stars are kept as one character per level, which TileStars reads back as a number.
 */
#include "challenge/challenge_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace challenge {

int NormalMoveSteps(int posIndex, int currentPositionIndex, int diceValue) {
    // From square 53 a 3 reaches 56 and is allowed, while a 4 would make 57 and gives 0.
    if (currentPositionIndex + diceValue <= kFinalSquare && posIndex >= 0) return diceValue;
    if (diceValue == 6 && posIndex == kYard) return 1;
    return 0;
}

std::vector<BoardElement> ElementsOf(const Challange& level) {
    std::vector<BoardElement> out;
    for (const Bomb& b : level.bomb) out.push_back({ElementType::Bomb, 0, b.bomb_pos});
    for (const Power& p : level.power) out.push_back({ElementType::PowerUp, 0, p.power_pos});
    for (const Dices& d : level.dice) out.push_back({ElementType::ExtraDice, d.dice_value, d.dice_pos});
    for (const PlusMinus& pm : level.plus_minus)
        out.push_back({pm.val >= 1 ? ElementType::Plus : ElementType::Minus, pm.val, pm.pos});
    return out;
}

bool TakesMoveOver(ElementType type) { return type != ElementType::ExtraDice; }

int FollowUpEnd(ElementType type, int value, int from) {
    switch (type) {
        case ElementType::Plus: return from + value;
        // The sign of the stored value is dropped, so -3 from square 20 ends on 17.
        case ElementType::Minus: return from - std::abs(value);
        case ElementType::PowerUp: return kFinalSquare;
        default: return from;
    }
}

SquareOutcome ResolveSquare(const std::vector<BoardElement>& elements, int square) {
    SquareOutcome out;
    for (const BoardElement& e : elements) {
        if (e.position != square) continue;
        out.acting.push_back(e);
        // Overwritten by each element, so the last one decides: extra dice followed by a plus
        // leaves it true, with the throws still added.
        out.handled = TakesMoveOver(e.type);
        if (e.type == ElementType::ExtraDice) out.extraThrows += e.value;
        else out.takeOver = e;
    }
    if (!out.handled) out.takeOver.reset();
    return out;
}

int RoundHalfToEven(double value) { return static_cast<int>(std::nearbyint(value)); }

int StarsForWin(int diceCount, int throwsLeft, int hintsUsed) {
    int stars = 1;
    // With a budget of 10, 5 or more left earn three stars, 3 or 4 earn two, and fewer earn one.
    if (RoundHalfToEven(diceCount * 0.5) <= throwsLeft) stars = 3;
    else if (RoundHalfToEven(diceCount / 3.0) <= throwsLeft) stars = 2;
    return hintsUsed > 0 ? std::min(stars, kStarsAfterHint) : stars;
}

std::string StarStringAfterWin(std::string stars, int level, char starCount) {
    const size_t place = static_cast<size_t>(level - 1);
    // The length test tells a replay from a first win: with "21", level 1 and '3' give "31", while
    // level 3 and '1' give "211".
    if (level >= 1 && stars.size() >= static_cast<size_t>(level)) {
        if (stars[place] < starCount) stars[place] = starCount;
    } else {
        stars += starCount;
    }
    return stars;
}

TileLook LevelTileLook(int index, int currentLevel, bool checkComplete) {
    if (index < currentLevel || checkComplete) return TileLook::Completed;
    if (index == currentLevel) return TileLook::Frontier;
    return TileLook::Locked;
}

std::string TaskText(const Challange& level) {
    if (level.bomb.empty()) return level.level_info;
    return level.level_info + (level.level_info.empty() ? "" : " ") + "A bomb ends the level.";
}

std::string UnlockText(int index) {
    return "Complete level " + std::to_string(index) + " to unlock level " + std::to_string(index + 1);
}

int TileStars(const std::string& stars, int index) {
    if (index < 0 || static_cast<size_t>(index) >= stars.size()) return 0;
    const char c = stars[static_cast<size_t>(index)];
    return c >= '1' && c <= '3' ? c - '0' : 0;
}

std::optional<float> LevelListScroll(int completedTiles) {
    // Integer division counts full rows only: 22 tiles make 5 rows, so 500 and a scroll of 200. Up
    // to 15 tiles the list stays put, and from 92 tiles the result is held at 1920.
    const float a = static_cast<float>(completedTiles / 4) * 100;
    if (a > 300 && a < 2220) return a - 300;
    if (a - 300 > 1920) return 1920.0f;
    return std::nullopt;
}

}  // namespace challenge
