#pragma once
// Controllers and views: behaviour attached to a scene object. The scene calls the lifecycle steps:
// Awake when the object first becomes active in the hierarchy (inside the call that activates it),
// OnEnable / OnDisable on every activation change, Start before the first Update, Update every
// frame, OnTouch when a touch reaches the object's collider, OnDestroy when it is destroyed.
#include <functional>
#include <map>
#include <string>

#include "engine/routine.h"

namespace engine {

class GameObject;
class Scene;
class Log;
class Random;
class Settings;
class Platform;
class AudioDevice;
class Tweens;
struct Clock;

// A key per component type, compared as a pointer: look-ups by exact type need no RTTI.
template <class T>
inline constexpr char kComponentTypeKey = 0;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Scene& scene() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTouch() {}
    // The screen changed size (a resized window, a rotated phone): layout fitted to it may re-fit.
    virtual void OnScreenSizeChanged() {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Start steps at scene start run in ascending order of this value (ties keep scene order).
    int startOrder = 0;

    // Stepped routines owned by this controller; they end when its object is destroyed or deactivated.
    RoutineHandle StartRoutine(Routine routine);
    // Stops the routine if it still runs; returns whether it did.
    bool StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Delayed calls of a method by name. Methods are registered once (usually in the constructor).
    // A delayed call survives deactivation, ends with destruction and can be cancelled.
    void DefineMethod(const std::string& name, std::function<void()> method);
    void Invoke(const std::string& name, double delaySeconds);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    // Calls a registered method now; false when there is none of that name.
    bool CallMethod(const std::string& name);

    Log& log() const;
    Random& random() const;
    Settings& settings() const;
    Platform& platform() const;
    AudioDevice& audio() const;
    Tweens& tweens() const;
    const Clock& time() const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable not yet
    bool hasUpdate_ = true;              // its type overrides Update (set by AddComponent)
    const void* typeKey_ = nullptr;      // &kComponentTypeKey of its exact type (set by AddComponent)
    std::map<std::string, std::function<void()>> methods_;
};

}  // namespace engine
