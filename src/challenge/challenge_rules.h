#pragma once
// The rules of a challenge level as plain functions: which tokens may move and how far, what the
// elements on a square do, where a follow-up move ends, how many stars a win earns, and how the
// level list shows progress. The controllers add timing, pictures and sounds; the level solver and
// the tests call the same functions.
#include <optional>
#include <string>
#include <vector>

#include "challenge/challenge_records.h"
#include "challenge/level_limits.h"

namespace challenge {

inline constexpr int kYard = -1;
inline constexpr int kFinalSquare = 56;
inline constexpr int kYardSpots = 4;

// ---- Throws and moves ----

// Steps of the normal move for a token whose last move ended on `posIndex` and that stands on
// `currentPositionIndex`, with `diceValue` thrown; 0 when the token cannot move. A token on the
// path needs a number that does not carry it past 56; a token in the yard needs a 6 and then
// takes one step, to square 0.
int NormalMoveSteps(int posIndex, int currentPositionIndex, int diceValue);

// The budget is tested only when the next throw is due: with none left the level is lost.
inline bool BudgetSpent(int throwsLeft) { return throwsLeft <= 0; }

// The budget after an extra-dice square adds `added` throws (at most kMaxThrowsAddedBySquare):
// it grows up to kMaxThrowsLeft and no further.
inline int BudgetAfterExtraThrows(int throwsLeft, int added) {
    return throwsLeft >= kMaxThrowsLeft - added ? kMaxThrowsLeft : throwsLeft + added;
}

// ---- Squares ----

struct BoardElement {
    ElementType type = ElementType::ExtraDice;
    int value = 0;  // extra dice: throws added; plus and minus: the stored value; else 0
    int position = 0;
};

// The level's elements in the order they are made and act: bombs, power-ups, extra dice, then
// plus and minus squares, each in file order.
std::vector<BoardElement> ElementsOf(const Challange& level);

// Whether an element of this kind takes the move over (a follow-up move, or the bomb's end).
bool TakesMoveOver(ElementType type);

// Where the follow-up move that an element starts from `from` ends.
int FollowUpEnd(ElementType type, int value, int from);

// What a move that ends on `square` meets there.
struct SquareOutcome {
    std::vector<BoardElement> acting;  // the elements on the square, in the order they act
    int extraThrows = 0;               // added to the budget at once
    bool handled = false;              // set by the last acting element: a move or a bomb takes over
    // The element that took over when `handled`: a bomb, or the follow-up move's kind and value.
    std::optional<BoardElement> takeOver;
};
SquareOutcome ResolveSquare(const std::vector<BoardElement>& elements, int square);

// ---- The goal ----

// Tokens still needed after a move that no element took over ended on `square`: a token on the
// final square counts once, when its move ends there.
inline int TokensNeededAfterMove(int square, int tokensNeeded) {
    return square == kFinalSquare ? tokensNeeded - 1 : tokensNeeded;
}
// The level is won the moment no token is needed any more, whatever the budget shows.
inline bool GoalMet(int tokensNeeded) { return tokensNeeded <= 0; }

// The label of a plus or minus square or move: the sign, then the number ("+3", "-2").
inline std::string SignedLabel(char sign, int amount) {
    std::string label(1, sign);
    label += std::to_string(amount);  // appended: GCC 12 warns falsely about "+" + to_string
    return label;
}

// ---- Stars and progress ----

// Rounds to the nearest whole number, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfToEven(double value);
// Stars (1 to 3) for a win with `throwsLeft` of a budget of `diceCount`.
int StarsForWin(int diceCount, int throwsLeft);
// The star string after a win of level `level` (1-based) with `stars` ('1' to '3'): a star
// already there is raised, never lowered; a first win appends.
std::string StarStringAfterWin(std::string stars, int level, char starCount);

// Whether the won-level step opens the next tile once "currentLevel" has become `newCurrentLevel`:
// up to the 99th tile only, and only while play has not gone past the last level.
inline bool OpensNextTile(int newCurrentLevel, bool checkComplete) { return newCurrentLevel <= 98 && !checkComplete; }

enum class TileLook { Locked, Frontier, Completed };
TileLook LevelTileLook(int index, int currentLevel, bool checkComplete);
// Filled stars a completed tile shows for the character at its place in the star string.
int TileStars(const std::string& stars, int index);

// Where the level screen scrolls its list when it opens, from the number of completed tiles, for
// a list whose rows of four tiles are kScrollRowUnits high; nothing when it stays put.
inline constexpr float kScrollRowUnits = 100;
std::optional<float> LevelListScroll(int completedTiles);

}  // namespace challenge
