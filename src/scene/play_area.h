#pragma once
// The classic play area: the board, the four seats with their dice, tokens and home-path blocks in
// the world, and their profiles, turn arrows, the removal question and the winners panel on the
// canvas. Its root "OfflineGamePlayParent" (in the world, hidden at first) is what the menus show;
// the canvas part follows its active flag.
#include "engine/engine.h"
#include "scene/scene_roots.h"

namespace scene {

// Returns the play area's root, "OfflineGamePlayParent". Also puts the match statics back to the
// values of a fresh start, so that every scene built starts clean.
engine::GameObject& BuildPlayArea(engine::Scene& scene, const SceneRoots& roots);

// Where the play area puts things, for the scene and for tests that look at it.
namespace play_area_layout {
inline constexpr engine::Vec2 kProfileSize{480, 200};
inline constexpr engine::Vec2 kDiceHolderSize{180, 180};
// Profile centre of a seat on the canvas: next to its yard, above or below the board.
engine::Vec2 ProfileCentre(int seat);
// The dice holder's centre on the canvas; the seat dice stands there in the world.
engine::Vec2 DiceHolderCentre(int seat);
}  // namespace play_area_layout

}  // namespace scene
