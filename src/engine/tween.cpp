/*
 * Keeps running tweens in a map and, on each Update, writes an eased value between a recorded
 * start and a target into the object. The public starters go through Add, which takes the start
 * value with Read; Update applies values with Write. Progress is worked out from the clock rather
 * than added up, so Delay can hold a tween back by moving its start time alone.
 */
#include "engine/tween.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/views.h"

namespace engine {

// The returned reference points into the map, whose nodes stay put when others are added, so
// callers can chain settings on it until the tween is erased. Tweens already running on the same
// property are not cancelled; the one added later is written later in the frame and wins.
Tween& Tweens::Add(GameObject& obj, TweenProperty p, Vec3 to, double seconds) {
    std::uint64_t id = nextId_++;
    Tween& t = active_[id];
    t.id_ = id;
    t.target_ = ObjRef(&obj);
    t.property_ = p;
    t.from_ = Read(obj, p);
    t.to_ = to;
    t.start_ = clock_.now;
    // A negative duration counts as zero, which finishes at the next Update.
    t.duration_ = seconds < 0 ? 0 : seconds;
    return t;
}

Tween& Tweens::Move(GameObject& o, Vec3 to, double s) { return Add(o, TweenProperty::Position, to, s); }
Tween& Tweens::MoveLocal(GameObject& o, Vec3 to, double s) { return Add(o, TweenProperty::LocalPosition, to, s); }
Tween& Tweens::Scale(GameObject& o, Vec3 to, double s) { return Add(o, TweenProperty::Scale, to, s); }
Tween& Tweens::Rotate(GameObject& o, Vec3 to, double s) { return Add(o, TweenProperty::Rotation, to, s); }
Tween& Tweens::RotateZ(GameObject& o, float to, double s) { return Add(o, TweenProperty::RotationZ, {0, 0, to}, s); }
Tween& Tweens::Alpha(GameObject& o, float to, double s) { return Add(o, TweenProperty::Alpha, {to, 0, 0}, s); }
Tween& Tweens::MoveAnchored(GameObject& o, Vec2 to, double s) {
    return Add(o, TweenProperty::AnchoredPosition, {to.x, to.y, 0}, s);
}

// Values narrower than three numbers are packed into a Vec3: alpha in x, the Z angle in z. Write
// unpacks them the same way, so the two must change together.
Vec3 Tweens::Read(GameObject& o, TweenProperty p) {
    switch (p) {
        case TweenProperty::Position: return o.position();
        case TweenProperty::LocalPosition: return o.localPosition;
        case TweenProperty::Scale: return o.localScale;
        case TweenProperty::Rotation: return o.localEulerAngles;
        case TweenProperty::RotationZ: return {0, 0, o.localEulerAngles.z};
        case TweenProperty::AnchoredPosition: return {o.localPosition.x, o.localPosition.y, 0};
        case TweenProperty::Alpha:
            if (auto* i = o.GetComponent<ImageView>()) return {i->color.a, 0, 0};
            if (auto* s = o.GetComponent<SpriteView>()) return {s->color.a, 0, 0};
            if (auto* t = o.GetComponent<TextView>()) return {t->color.a, 0, 0};
            // With no view to read, the tween starts from fully opaque.
            return {1, 0, 0};
    }
    return {};
}

void Tweens::Write(GameObject& o, TweenProperty p, Vec3 v) {
    switch (p) {
        case TweenProperty::Position: o.SetPosition(v); break;
        case TweenProperty::LocalPosition: o.localPosition = v; break;
        case TweenProperty::Scale: o.localScale = v; break;
        case TweenProperty::Rotation: o.localEulerAngles = v; break;
        case TweenProperty::RotationZ: o.localEulerAngles.z = v.z; break;
        case TweenProperty::AnchoredPosition: o.localPosition.x = v.x; o.localPosition.y = v.y; break;
        case TweenProperty::Alpha:
            // Unlike Read, which takes the first view found, this sets the alpha of all three
            // kinds that are present.
            if (auto* i = o.GetComponent<ImageView>()) i->color.a = v.x;
            if (auto* s = o.GetComponent<SpriteView>()) s->color.a = v.x;
            if (auto* t = o.GetComponent<TextView>()) t->color.a = v.x;
            break;
    }
}

void Tweens::Cancel(GameObject& obj) {
    for (auto it = active_.begin(); it != active_.end();) {
        if (it->second.target_.Is(&obj)) it = active_.erase(it);
        else ++it;
    }
}

void Tweens::Cancel(std::uint64_t id) { active_.erase(id); }

bool Tweens::IsTweening(const GameObject& obj) const {
    for (auto& [id, t] : active_)
        if (t.target_.Is(&obj)) return true;
    return false;
}

// Moving the start by the time that passed leaves the progress unchanged: at 3 s into a tween
// begun at 1 s, a further 0.5 s with a delay of 0.5 still gives 2 s elapsed.
void Tweens::Delay(const GameObject& root, double seconds) {
    for (auto& [id, t] : active_)
        if (GameObject* target = t.target_.get(); target && target->IsChildOf(root)) t.start_ += seconds;
}

void Tweens::Update() {
    // Ids are copied first because completion callbacks may add or cancel tweens during the walk.
    // A tween added by a callback is not in the list and waits for the next Update.
    std::vector<std::uint64_t> ids = std::move(updateScratch_);
    ids.clear();
    for (auto& [id, t] : active_) ids.push_back(id);
    for (auto id : ids) {
        auto it = active_.find(id);
        if (it == active_.end()) continue;  // cancelled by an earlier callback
        Tween& t = it->second;
        GameObject* target = t.target_.get();
        if (!target || target->destroyPending()) {
            // The target is gone or about to go, so the tween is dropped without its completion
            // callback.
            active_.erase(it);
            continue;
        }
        double progress = t.duration_ > 0 ? (clock_.now - t.start_) / t.duration_ : 1.0;
        // A tween ends when its end time (the one NextEndTime gives) is reached, whatever the
        // rounding of the division: late in a long run it can fall short of 1 at the end time.
        const bool ended = clock_.now + Scene::DueTolerance(clock_.now) >= t.start_ + t.duration_;
        if (!ended && progress + 1e-9 < 1.0) {
            Write(*target, t.property_, Lerp(t.from_, t.to_, Evaluate(t.ease_, static_cast<float>(progress))));
            continue;
        }
        if (t.loop_ && t.duration_ > 0) {
            // Each pass starts again from the start value.
            double passes = std::max(1.0, std::floor(progress + 1e-9));
            // Moves the start by whole passes, so a late frame keeps the rhythm. Start 0, duration
            // 2 and clock 5 give progress 2.5, two passes, a new start of 4 and a rest of 0.5.
            t.start_ += passes * t.duration_;
            double rest = (clock_.now - t.start_) / t.duration_;
            Write(*target, t.property_, Lerp(t.from_, t.to_, Evaluate(t.ease_, static_cast<float>(rest))));
            continue;
        }
        Write(*target, t.property_, t.to_);
        // The callback is taken out and the entry erased before the call, so the callback sees
        // this tween as finished and may cancel or start tweens on the same object. After the
        // erase, t must not be used.
        auto done = std::move(t.onComplete_);
        active_.erase(it);
        if (done) done();
    }
    updateScratch_ = std::move(ids);
}

// Looping tweens have no end and are skipped.
double Tweens::NextEndTime() const {
    double next = std::numeric_limits<double>::infinity();
    for (auto& [id, t] : active_)
        if (!t.loop_) next = std::min(next, t.start_ + t.duration_);
    return next;
}

void Tweens::Prune() {
    for (auto it = active_.begin(); it != active_.end();) {
        if (!it->second.target_) it = active_.erase(it);
        else ++it;
    }
}

}  // namespace engine
