#pragma once
// Holds the time of one part of the scene still while the rest runs on (a match behind a question).
// While held, every frame moves the routines and delayed calls of the controllers in this object's
// subtree, and the tweens of the objects in it, later by that frame's time: none of them advances,
// and once released each goes on exactly where it stood. Holds nest: each Hold needs its Release.
#include "engine/component.h"

namespace engine {

class TimeHold : public Component {
public:
    void Hold() { ++holds_; }
    void Release() {
        if (holds_ > 0) --holds_;
    }
    bool held() const { return holds_ > 0; }
    // Seconds of game time this part has stood still, in total.
    double heldSeconds() const { return heldSeconds_; }

    void Update() override;

private:
    int holds_ = 0;
    double heldSeconds_ = 0;
};

}  // namespace engine
