#pragma once
// Presses, drags and releases of the one pointer (a mouse button or a finger), and the mouse
// wheel. A press on a scroll view waits to see what it is: a drag scrolls the list, a release
// without a drag touches where the press was. Everywhere else a press touches at once.
#include "engine/math.h"

namespace engine {

class Scene;
class ScrollContent;

// The shown scroll content whose viewport (the content's parent) lies under the screen pixel.
ScrollContent* ScrollContentAt(const Scene& scene, Vec2 pixel);

class PointerInput {
public:
    // How far a press may wander (canvas units) and still count as a tap.
    static constexpr float kDragThreshold = 24;
    // How far one notch of the mouse wheel scrolls (canvas units).
    static constexpr float kWheelStep = 120;

    explicit PointerInput(Scene& scene) : scene_(scene) {}
    void Down(Vec2 pixel);
    // True while a press on a scroll view is held: the caller then reports motion.
    bool tracking() const { return tracking_; }
    void Move(Vec2 pixel);
    void Up(Vec2 pixel);
    // `notches` > 0 scrolls towards the top of the list.
    void Wheel(Vec2 pixel, float notches);

private:
    Scene& scene_;
    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 pressedAt_{}, lastAt_{};
};

}  // namespace engine
