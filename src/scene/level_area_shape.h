#pragma once
// How a challenge level is arranged on a screen of a given shape, in canvas units. Portrait, the
// phone's layout: the task above the board, the dice and the throw counter under it. Landscape,
// for wide windows: the board as tall as the screen allows under the top bar, the task, the dice
// and the counter in a column beside it. Pure functions: the world's fit and the canvas parts use
// the same ones.
#include "engine/math.h"

namespace scene::challenge_layout {

// The portrait places.
inline constexpr engine::Vec2 kDiceCanvasPoint{-120, -700};
inline constexpr engine::Vec2 kCounterCanvasPoint{130, -700};
inline constexpr engine::Vec2 kTaskCanvasPoint{0, 655};
inline constexpr engine::Vec2 kDebugCanvasPoint{0, -890};
inline constexpr engine::Vec2 kSettingsCanvasPoint{400, -700};

inline constexpr float kTopBarHeight = 170;
inline constexpr float kMargin = 40;
inline constexpr float kColumnWidth = 980;            // the task card's width
inline constexpr float kPortraitBoardSide = 1008.0f;  // the board across at the phone's 9:16

// The board's side in the landscape arrangement: as tall as the room under the top bar, narrow
// enough to leave the column beside it.
float LandscapeBoardSide(engine::Vec2 canvasSize);
// Landscape when that gives a larger board than the phone's layout.
bool IsLandscape(engine::Vec2 canvasSize);
// The board's centre, and the places of the parts around it, for the screen's shape.
engine::Vec2 BoardCentre(engine::Vec2 canvasSize);
engine::Vec2 TaskCanvasPoint(engine::Vec2 canvasSize);
engine::Vec2 DiceCanvasPoint(engine::Vec2 canvasSize);
engine::Vec2 CounterCanvasPoint(engine::Vec2 canvasSize);
engine::Vec2 DebugCanvasPoint(engine::Vec2 canvasSize);
engine::Vec2 SettingsCanvasPoint(engine::Vec2 canvasSize);

}  // namespace scene::challenge_layout
