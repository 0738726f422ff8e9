#pragma once
// The game's pictures, drawn in code the first time they are shown. Every function returns the
// same sprite for the same arguments. Colour indices are taken mod 4 (0 red, 1 green, 2 yellow,
// 3 blue); other out-of-range arguments give nullptr.
//
// Sizes: board, dice, token, home-path block and particle sprites are in board units (one cell =
// 0.35); the rest are in canvas units of the 1080 x 1920 user interface.
#include "engine/math.h"
#include "engine/sprite.h"

namespace art {

// Pixel sizes the game uses; tests ask for smaller pictures to stay fast.
inline constexpr int kBoardPixels = 1024;
inline constexpr int kDicePixels = 192;
inline constexpr int kTokenPixels = 96;

inline constexpr float kBoardUnits = 5.25f;  // 15 cells
inline constexpr float kDiceUnits = 2.56f;
inline constexpr float kTokenUnits = 0.32f;
inline constexpr float kHomePathBlockUnits = 0.35f;
inline constexpr float kParticleUnits = 0.2f;

engine::Color SeatColour(int colourIndex);

// The cross board: colour `chosenColour` at the bottom-left yard, then clockwise +1, +2, +3.
engine::SpritePtr BoardPicture(int chosenColour, int pixels = kBoardPixels);

engine::SpritePtr DiceFace(int value, int pixels = kDicePixels);       // 1..6
engine::SpritePtr DiceRollFrame(int frame, int pixels = kDicePixels);  // 0..7, shown in order
engine::SpritePtr DiceHolderBackground(int colourIndex);               // 200 x 200

// Token parts, drawn centred on top of each other in this order.
engine::SpritePtr TokenLocation(int pixels = kTokenPixels);    // white base with shadow
engine::SpritePtr TokenColorDot(int pixels = kTokenPixels);    // white disc, tinted with the seat colour
engine::SpritePtr TokenAnimChip(int pixels = kTokenPixels);    // bold dashed ring, spun while movable
engine::SpritePtr TokenCenterIcon(int pixels = kTokenPixels);  // shine on top

engine::SpritePtr HomePathBlock();    // spinning blade over a closed home path
engine::SpritePtr TurnArrow();        // 90 x 110
engine::SpritePtr Star(bool filled);  // 160 x 160
engine::SpritePtr WinMark();          // crown, 160 x 160
engine::SpritePtr LeftMark();         // exit badge, 160 x 160
engine::SpritePtr Particle();         // soft white spark, tinted by the game
engine::SpritePtr Highlight();        // glow ring, 256 x 256

// Made at the size they are shown at (one pixel per canvas unit, at most 2048 per side).
engine::SpritePtr Panel(engine::Vec2 size, engine::Color fill, float radius);
engine::SpritePtr ButtonPicture(engine::Vec2 size, engine::Color fill);
engine::SpritePtr Background(engine::Vec2 size);

}  // namespace art

// ---- Challenge levels ----
namespace art {

// Board elements, in board units; drawn at a scale of 0.55 they fill about one cell.
inline constexpr float kElementUnits = 0.6f;
inline constexpr int kElementPixels = 128;
engine::SpritePtr BombPicture();
engine::SpritePtr PowerUpPicture();
engine::SpritePtr ExtraDicePicture();
engine::SpritePtr PlusPicture();
engine::SpritePtr MinusPicture();
// The squares of seat 0's path lit in its colour, over the board picture (board units).
engine::SpritePtr ChallengePathPicture();
// A soft light behind the challenge board, in board units, as tall as the camera sees on a
// 480 x 854 screen (it is widened to fit wider screens).
inline constexpr engine::Vec2 kBackdropUnits{5.620609f, 10};
engine::SpritePtr ChallengeBackdrop();
// The mark the hint puts around the token best play would move (board units).
engine::SpritePtr HintMarkPicture();
// The small dice that flies from an extra-dice square to the budget counter (canvas units, 120).
engine::SpritePtr FlyingDicePicture();

// Level tiles (canvas units): the locked, completed and frontier faces, and a padlock.
inline constexpr engine::Vec2 kTileSize{210, 230};
engine::SpritePtr LevelTileFace(int look);  // 0 locked, 1 completed, 2 frontier
engine::SpritePtr Padlock();                // 60 x 70
// The budget counter's badge behind the dice (canvas units).
engine::SpritePtr BudgetBadge();            // 150 x 150

}  // namespace art
