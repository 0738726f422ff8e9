#include "classic/play_area_shape.h"

#include <algorithm>

namespace play_area_shape {

namespace {
bool LeftSide(int seat) { return seat == 0 || seat == 1; }
bool BelowBoard(int seat) { return seat == 0 || seat == 3; }
}  // namespace

float LandscapeBoardSide(engine::Vec2 canvas) {
    const float tall = canvas.y - 2 * (kTopBarHeight + kMargin);  // centred, clear of the top bar
    const float wide = canvas.x - 2 * (kProfileSize.x + 2 * kMargin);
    return std::max(0.0f, std::min(tall, wide));
}

bool IsLandscape(engine::Vec2 canvas) { return LandscapeBoardSide(canvas) > kPortraitBoardSide; }

float BoardSide(engine::Vec2 canvas) { return IsLandscape(canvas) ? LandscapeBoardSide(canvas) : kPortraitBoardSide; }

engine::Vec2 ProfileCentre(int seat, engine::Vec2 canvas) {
    const float side = LeftSide(seat) ? -1.0f : 1.0f, up = BelowBoard(seat) ? -1.0f : 1.0f;
    if (IsLandscape(canvas)) {
        // Beside the board, level with the seat's yard.
        const float board = LandscapeBoardSide(canvas);
        return {side * (board / 2 + kMargin + kProfileSize.x / 2), up * board * 0.3f};
    }
    // The cards line up with the board's sides.
    return {side * 265.0f, up * 620.0f};
}

}  // namespace play_area_shape
