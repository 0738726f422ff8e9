#pragma once
// The bounds of a level, far beyond what any sane level needs: the level checker refuses a level
// past them, the game's budget never grows past them and the kept-level reader accepts all that
// stays within them, so a level the checker takes is never kept in a form the next start refuses,
// and no sum or difference of a level's numbers can overflow.
namespace challenge {

inline constexpr int kMaxTokens = 64;
inline constexpr int kMaxDiceCount = 1000000;
// Throws added by the extra-dice squares on one square, all of them together (0 is allowed: the
// square then adds none).
inline constexpr int kMaxThrowsAddedBySquare = 99;
// The largest plus or minus move: the length of the path.
inline constexpr int kMaxPlusMinus = 56;
// The budget in play stops growing here (a level whose minus square leads back to an extra-dice
// square can add throws for ever). Twice the largest start, so the cap never changes the stars.
inline constexpr int kMaxThrowsLeft = 2 * kMaxDiceCount;

}  // namespace challenge
