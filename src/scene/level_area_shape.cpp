/*
 * Works out where the board and the parts around it go for a canvas size. The landscape board side
 * decides everything: if it beats the portrait side, the points are computed from it, otherwise
 * the fixed portrait points are returned.
 */
#include "scene/level_area_shape.h"

#include <algorithm>

namespace scene::challenge_layout {

namespace {
// The column's centre beside the board; board and column together are centred across.
float ColumnX(engine::Vec2 canvas) {
    const float side = LandscapeBoardSide(canvas);
    return (side + kMargin + kColumnWidth) / 2 - kColumnWidth / 2;
}
float BoardCentreY() { return -kTopBarHeight / 2; }  // centred in the room under the top bar
}  // namespace

float LandscapeBoardSide(engine::Vec2 canvas) {
    const float tall = canvas.y - kTopBarHeight - 2 * kMargin;
    // Three margins: left of the board, between board and column, right of the column. A 1080 wide
    // canvas gives 1080 - 980 - 120 = -20, which the clamp below turns into 0, hence portrait.
    const float wide = canvas.x - kColumnWidth - 3 * kMargin;
    return std::max(0.0f, std::min(tall, wide));
}

bool IsLandscape(engine::Vec2 canvas) { return LandscapeBoardSide(canvas) > kPortraitBoardSide; }

engine::Vec2 BoardCentre(engine::Vec2 canvas) {
    if (!IsLandscape(canvas)) return {0, 0};
    const float side = LandscapeBoardSide(canvas);
    // For 2560 x 1440 the side is 1190, so the board's centre is -1105 + 595 = -510 and the
    // column's is 615, leaving 40 between their edges.
    return {-(side + kMargin + kColumnWidth) / 2 + side / 2, BoardCentreY()};
}

engine::Vec2 TaskCanvasPoint(engine::Vec2 canvas) {
    return IsLandscape(canvas) ? engine::Vec2{ColumnX(canvas), BoardCentreY() + 330} : kTaskCanvasPoint;
}

engine::Vec2 DiceCanvasPoint(engine::Vec2 canvas) {
    return IsLandscape(canvas) ? engine::Vec2{ColumnX(canvas) + kDiceCanvasPoint.x, BoardCentreY() - 200} : kDiceCanvasPoint;
}

engine::Vec2 CounterCanvasPoint(engine::Vec2 canvas) {
    return IsLandscape(canvas) ? engine::Vec2{ColumnX(canvas) + kCounterCanvasPoint.x, BoardCentreY() - 200}
                               : kCounterCanvasPoint;
}

engine::Vec2 DebugCanvasPoint(engine::Vec2 canvas) {
    return IsLandscape(canvas) ? engine::Vec2{ColumnX(canvas), BoardCentreY() - 560} : kDebugCanvasPoint;
}

engine::Vec2 SettingsCanvasPoint(engine::Vec2 canvas) {
    return IsLandscape(canvas) ? engine::Vec2{ColumnX(canvas) + kSettingsCanvasPoint.x, BoardCentreY() - 200}
                               : kSettingsCanvasPoint;
}

}  // namespace scene::challenge_layout
