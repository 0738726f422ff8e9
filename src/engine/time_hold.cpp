#include "engine/time_hold.h"

#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

// Runs in the update pass, after the clock moved and before tweens, routines and delayed calls are
// looked at in this frame, so the frame's time never reaches them.
void TimeHold::Update() {
    if (!held()) return;
    const double dt = time().deltaTime;
    if (dt <= 0) return;
    scene().DelayTimersUnder(gameObject(), dt);
    heldSeconds_ += dt;
}

}  // namespace engine
