/*
 * Tells taps from drags for a single pointer. Down decides whether the press belongs to a scroll
 * view; if not, the scene is touched at once and later motion is ignored. Otherwise Move scrolls
 * once the threshold is passed, and Up delivers the touch if it never was.
 */
#include "engine/pointer.h"

#include <cmath>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/views.h"

namespace engine {

namespace {

bool Contains(const GameObject& viewport, Vec2 canvasPoint) {
    auto* rect = viewport.GetComponent<UiRect>();
    if (!rect) return false;
    const Vec3 c = viewport.position();
    const Vec3 s = viewport.lossyScale();
    const float hw = std::fabs(rect->size.x * s.x) / 2, hh = std::fabs(rect->size.y * s.y) / 2;
    return canvasPoint.x >= c.x - hw && canvasPoint.x <= c.x + hw && canvasPoint.y >= c.y - hh && canvasPoint.y <= c.y + hh;
}

}  // namespace

ScrollContent* ScrollContentAt(const Scene& scene, Vec2 pixel) {
    const Vec2 point = scene.ScreenToCanvas(pixel);
    ScrollContent* found = nullptr;
    scene.Visit([&](GameObject& o) {
        if (found || o.destroyPending() || !o.activeInHierarchy() || !o.parent()) return;
        auto* content = o.GetComponent<ScrollContent>();
        if (content && content->enabled() && Contains(*o.parent(), point)) found = content;
    });
    return found;
}

void PointerInput::Down(Vec2 pixel) {
    tracking_ = ScrollContentAt(scene_, pixel) != nullptr;
    dragging_ = false;
    pressedAt_ = lastAt_ = pixel;
    if (!tracking_) scene_.Touch(pixel);
}

void PointerInput::Move(Vec2 pixel) {
    if (!tracking_) return;
    const float scale = scene_.CanvasScale();
    if (!dragging_) {
        const Vec2 d = pixel - pressedAt_;
        // Pixels are divided by the canvas scale: at scale 0.5, 13 pixels make 26 units and start
        // a drag.
        dragging_ = std::hypot(d.x, d.y) / scale > kDragThreshold;
        if (!dragging_) return;
    }
    // Looked up at the press point, so the drag goes on when the pointer leaves the viewport.
    if (ScrollContent* content = ScrollContentAt(scene_, pressedAt_))
        content->ScrollBy((lastAt_.y - pixel.y) / scale);  // the list follows the finger
    lastAt_ = pixel;
}

void PointerInput::Up(Vec2 pixel) {
    if (tracking_) {
        // Takes in the last stretch, so a jump reported just by the release still counts as a
        // drag.
        Move(pixel);
        if (!dragging_) scene_.Touch(pressedAt_);
    }
    tracking_ = dragging_ = false;
}

void PointerInput::Wheel(Vec2 pixel, float notches) {
    if (ScrollContent* content = ScrollContentAt(scene_, pixel)) content->ScrollBy(-notches * kWheelStep);
}

}  // namespace engine
