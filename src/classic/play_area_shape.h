#pragma once
// How the classic play area is arranged on a screen of a given shape, in canvas units (the canvas
// is 1920 units tall on any screen at least as wide as 9:16). Portrait, the phone's layout: the
// seat cards above and below the board. Landscape, for wide windows: the board as tall as the
// screen allows under the top bar, the cards beside it. Pure functions: the board's fit and the
// play area's cards use the same ones.
#include "engine/math.h"

namespace play_area_shape {

inline constexpr engine::Vec2 kProfileSize{480, 190};  // a seat card
inline constexpr float kTopBarHeight = 110;
inline constexpr float kMargin = 40;                    // between the board, the cards and the edges
inline constexpr float kPortraitBoardSide = 1008.7f;    // the board across on a phone
inline constexpr float kBoardPictureUnits = 5.25f;      // the board picture's side in world units at scale 1

// The board's side in the landscape arrangement: as tall as the screen allows, narrow enough to
// leave room for a column of cards on either side.
float LandscapeBoardSide(engine::Vec2 canvasSize);
// Landscape when that gives a larger board than the phone's layout.
bool IsLandscape(engine::Vec2 canvasSize);
float BoardSide(engine::Vec2 canvasSize);

// Centre of a seat's card: next to its yard (seats 0 and 1 on the left, 0 and 3 at the bottom).
engine::Vec2 ProfileCentre(int seat, engine::Vec2 canvasSize);

}  // namespace play_area_shape
