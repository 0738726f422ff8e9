#pragma once
// The tween service: animates a property of a scene object from its value now to a target over a
// duration, with an easing, optional endless repetition (each pass restarts from the start value)
// and a completion callback. Every tween belongs to its target object; destroying the object or
// cancelling it ends its tweens.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/easing.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class GameObject;
struct Clock;

enum class TweenProperty { Position, LocalPosition, Scale, Rotation, RotationZ, Alpha, AnchoredPosition };

class Tween {
public:
    Tween& SetEase(Ease e) { ease_ = e; return *this; }
    Tween& SetLoopForever() { loop_ = true; return *this; }
    Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
    std::uint64_t id() const { return id_; }

private:
    friend class Tweens;
    std::uint64_t id_ = 0;
    ObjRef target_;
    TweenProperty property_ = TweenProperty::LocalPosition;
    Vec3 from_{}, to_{};
    double start_ = 0, duration_ = 0;
    Ease ease_ = Ease::Linear;
    bool loop_ = false;
    std::function<void()> onComplete_;
};

class Tweens {
public:
    explicit Tweens(const Clock& clock) : clock_(clock) {}

    Tween& Move(GameObject& obj, Vec3 worldTo, double seconds);
    Tween& MoveLocal(GameObject& obj, Vec3 to, double seconds);
    Tween& Scale(GameObject& obj, Vec3 to, double seconds);
    Tween& Rotate(GameObject& obj, Vec3 eulerDegreesTo, double seconds);  // all three angles
    Tween& RotateZ(GameObject& obj, float degreesTo, double seconds);    // about the viewer axis
    // Alpha of the object's image, sprite or text view.
    Tween& Alpha(GameObject& obj, float to, double seconds);
    // A panel's anchored position: its local x and y on the canvas.
    Tween& MoveAnchored(GameObject& obj, Vec2 to, double seconds);

    void Cancel(GameObject& obj);  // every tween of that object
    void Cancel(std::uint64_t id);
    bool IsTweening(const GameObject& obj) const;
    // Tweens of objects under `root` (itself included) go on `seconds` later than they would have.
    void Delay(const GameObject& root, double seconds);
    int count() const { return static_cast<int>(active_.size()); }

    // Frame step: applies every tween at the clock's time and completes the finished ones.
    void Update();
    // Time at which the next non-repeating tween ends; +infinity when there is none.
    double NextEndTime() const;
    // Drops tweens whose target is gone (destroyed objects).
    void Prune();

private:
    Tween& Add(GameObject& obj, TweenProperty p, Vec3 to, double seconds);
    static Vec3 Read(GameObject& obj, TweenProperty p);
    static void Write(GameObject& obj, TweenProperty p, Vec3 v);

    const Clock& clock_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Tween> active_;  // ordered by creation: tweens apply in start order
    std::vector<std::uint64_t> updateScratch_;  // the ids an update walks, kept between frames
};

}  // namespace engine
