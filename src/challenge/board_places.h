#pragma once
// Where things of a level stand: the squares of seat 0's path and its yard spots (in the board's
// local units), and interface objects (under the canvas) placed over points of the world — the
// canvas and the camera map the screen differently, so a world point goes through its pixel.
#include "board/global_storage.h"
#include "challenge/challenge_rules.h"
#include "engine/engine.h"

namespace challenge {

// Square 0..56 of seat 0's path; the origin for anything else or before the tables exist.
inline engine::Vec3 PathSquare(int square) {
    if (!GlobalStorage::instance || square < 0 || square > kFinalSquare) return {};
    return GlobalStorage::instance->playersPathPositions[0][static_cast<size_t>(square)];
}

// Yard spot 0..3 of seat 0.
inline engine::Vec3 YardSpot(int spot) {
    if (!GlobalStorage::instance || spot < 0 || spot >= kYardSpots) return {};
    return GlobalStorage::instance->playerInitialPositions[0][static_cast<size_t>(spot)];
}

// Where token `index` stands at position `pos`: its yard spot for a negative one, else the square.
inline engine::Vec3 TokenPlace(int index, int pos) { return pos < 0 ? YardSpot(index) : PathSquare(pos); }

inline engine::Vec3 CanvasPointOf(const engine::Scene& scene, engine::Vec3 world) {
    const engine::Vec2 c = scene.ScreenToCanvas(scene.WorldToScreen(world));
    return {c.x, c.y, 0};
}

}  // namespace challenge
