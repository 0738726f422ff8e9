/*
 * Connects a component to the scene its object belongs to: routines, delayed calls and the shared
 * services are reached through owner_, while the component itself holds its state flags and a
 * table of named methods. Calls that go to the scene therefore need an attached component, whereas
 * SetEnabled and DefineMethod also work before that. Invoke checks a name against the table and
 * passes it to the scene; CallMethod looks a name up and runs it.
 */
#include "engine/component.h"

#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Comes before the early return below, so the scene hears of the change even when no lifecycle
    // step follows.
    if (owner_ && hasUpdate_) scene().StructureChanged();
    // In these cases only the flag changes and neither OnEnable nor OnDisable runs here.
    if (!owner_ || !scene().started() || !owner_->activeInHierarchy() || !awoken_) return;
    if (on && !live_) {
        // Set before the hook, so a SetEnabled(false) made inside OnEnable finds live_ true and
        // runs OnDisable.
        live_ = true;
        OnEnable();
        scene().QueueStart(*this);
    } else if (!on && live_) {
        live_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) { return scene().StartRoutine(*this, std::move(routine)); }
bool Component::StopRoutine(RoutineHandle handle) { return handle && scene().StopRoutine(handle.id); }
void Component::StopAllRoutines() { scene().StopRoutinesOf(*this); }
bool Component::IsRunning(RoutineHandle handle) const {
    auto it = scene().routines_.find(handle.id);
    // A routine asked to stop may still be in the map, but it no longer counts as running.
    return it != scene().routines_.end() && !it->second.stopRequested;
}

// Defining a name again replaces the earlier method.
void Component::DefineMethod(const std::string& name, std::function<void()> method) { methods_[name] = std::move(method); }

void Component::Invoke(const std::string& name, double delaySeconds) {
    if (!methods_.count(name)) {
        log().Error("Invoke: no method named \"" + name + "\" on " + owner_->name());
        return;
    }
    scene().AddInvoke(*this, name, delaySeconds);
}
void Component::CancelInvoke(const std::string& name) { scene().CancelInvokes(*this, &name); }
void Component::CancelInvoke() { scene().CancelInvokes(*this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return scene().HasInvoke(*this, name); }

bool Component::CallMethod(const std::string& name) {
    auto it = methods_.find(name);
    if (it == methods_.end()) return false;
    auto fn = it->second;  // a copy: the method may redefine itself
    fn();
    return true;
}

Log& Component::log() const { return scene().log(); }
Random& Component::random() const { return scene().random(); }
Settings& Component::settings() const { return scene().settings(); }
Platform& Component::platform() const { return scene().platform(); }
AudioDevice& Component::audio() const { return scene().audio(); }
Tweens& Component::tweens() const { return scene().tweens(); }
const Clock& Component::time() const { return scene().clock(); }

}  // namespace engine
