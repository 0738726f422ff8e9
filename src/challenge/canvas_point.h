#pragma once
// Interface objects (under the canvas) placed over points of the world: the canvas and the camera
// map the screen differently, so a world point is carried through its screen pixel.
#include "engine/engine.h"

namespace challenge {

inline engine::Vec3 CanvasPointOf(const engine::Scene& scene, engine::Vec3 world) {
    const engine::Vec2 c = scene.ScreenToCanvas(scene.WorldToScreen(world));
    return {c.x, c.y, 0};
}

}  // namespace challenge
