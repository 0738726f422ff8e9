#pragma once
// The classic play area: the board, the four seats with their dice, tokens and home-path blocks in
// the world; the backdrop, the seats' profile cards and turn arrows behind the world; the top bar,
// the removal question and the winners panel above it. Its root "OfflineGamePlayParent" (in the
// world, hidden at first) is what the menus show; the interface parts follow its active flag.
#include "classic/play_area_shape.h"
#include "engine/engine.h"
#include "scene/scene_roots.h"

namespace scene {

// Returns the play area's root, "OfflineGamePlayParent". Also puts the match statics back to the
// values of a fresh start, so that every scene built starts clean.
engine::GameObject& BuildPlayArea(engine::Scene& scene, const SceneRoots& roots);

// Where the play area puts things on a canvas of a given size (the phone's by default), for the
// scene and for tests that look at it. Wide windows get the landscape arrangement of
// classic/play_area_shape.h.
namespace play_area_layout {
inline constexpr engine::Vec2 kProfileSize = play_area_shape::kProfileSize;
inline constexpr engine::Vec2 kDiceHolderSize{160, 160};
inline constexpr float kHolderMargin = 15;  // between the dice holder and the card's edges
// Profile centre of a seat on the canvas: next to its yard, above or below the board (beside it
// in landscape).
engine::Vec2 ProfileCentre(int seat, engine::Vec2 canvasSize = engine::Scene::kCanvasReference);
// The dice holder's centre on the canvas; the seat dice stands there in the world.
engine::Vec2 DiceHolderCentre(int seat, engine::Vec2 canvasSize = engine::Scene::kCanvasReference);
}  // namespace play_area_layout

}  // namespace scene
