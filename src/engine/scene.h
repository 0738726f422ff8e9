#pragma once
// The scene: the tree of objects, the frame loop, the clock, routines, delayed calls, tweens,
// destruction, input routing and the screen mapping. Time moves only through Step(dt).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/settings.h"
#include "engine/tween.h"

namespace engine {

// Game time is a double count of seconds. Its resolution at time T is T * 2^-52: under 0.1 us
// up to 2^29 s (17 years) and under 1 us up to 2^32 s (136 years), far below a 60 Hz frame, so a
// game or a simulator can run for years. Due times are compared with a tolerance that grows with
// T (DueTolerance), and the fast clock lands exactly on the due time it jumps to.
struct Clock {
    double now = 0;         // seconds since the scene was made
    double deltaTime = 0;   // of the current frame
    std::uint64_t frameCount = 0;
    int targetFrameRate = 60;
};

// Everything outside the scene that controllers may ask for.
struct Services {
    Platform* platform = nullptr;
    AudioDevice* audio = nullptr;
    Settings* settings = nullptr;
    Log* log = nullptr;
    Random* random = nullptr;
};

class Scene {
public:
    explicit Scene(Services services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Objects.
    GameObject& CreateRoot(std::string name);
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    // First object of that name that is active in the hierarchy (depth first from the roots).
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        Visit([&](GameObject& o) {
            if (found || o.destroyPending_ || (!includeInactive && !o.activeInHierarchy())) return;
            found = o.GetComponent<T>();
        });
        return found;
    }
    // Destroys the object and its subtree at the end of the frame (or of the frame in which the
    // delay has run out). Its routines, delayed calls and tweens end with it.
    void Destroy(GameObject& obj, double delaySeconds = 0);
    // Keeps a root object (and its subtree) alive across Reload.
    void DontDestroyOnLoad(GameObject& root);

    // Scene content. The builder makes every object; Start runs it and then the start phases.
    void SetBuilder(std::function<void(Scene&)> builder) { builder_ = std::move(builder); }
    // Early steps of every active controller, then start steps in `startOrder`.
    void Start();
    bool started() const { return started_; }
    // Destroys every object not kept alive and builds and starts the scene again.
    void Reload();

    // Frame loop.
    void Step(double dt);
    // Fast mode: jumps the clock straight to the next due wait, delayed call, tween end or delayed
    // destruction and runs that frame. Returns false (and does nothing) when nothing is due.
    // Frames without time passing are allowed (starts, a routine's next frame) but not for ever:
    // after maxFramesAtOneMoment of them it throws std::runtime_error saying what stays due.
    bool StepToNextDue();
    int maxFramesAtOneMoment = 1000000;
    // Frame steps of 1/60 s add a rounding error of about one unit in the last place each; a
    // wait is due when the clock is within a few of them (and never less than a nanosecond).
    static double DueTolerance(double now) { return std::max(1e-9, std::fabs(now) * 1e-15); }
    double NextDueTime() const;
    const Clock& clock() const { return clock_; }
    void SetTargetFrameRate(int fps) { clock_.targetFrameRate = fps; }
    // Moves the routines and delayed calls of the controllers under `root`, and the tweens of the
    // objects under it, `seconds` later (a held part of the scene, see TimeHold).
    void DelayTimersUnder(const GameObject& root, double seconds);

    // Input. Touches are delivered at once; the back key counts as "went down" during the next frame.
    struct TouchResult {
        GameObject* button = nullptr;    // the button clicked, if any
        GameObject* collider = nullptr;  // the collider touched, if any
        GameObject* uiHit = nullptr;     // topmost interface element under the point
    };
    TouchResult Touch(Vec2 screenPixel);
    // The touch of a point that ColliderAt has just found to reach `collider`, delivered as Touch
    // delivers it, without testing the point again.
    TouchResult TouchCollider(GameObject& collider);
    // The world collider a touch at that point would reach (none when the interface above the
    // world takes it), without touching.
    GameObject* ColliderAt(Vec2 screenPixel) const;
    // Half the smallest touch target, in screen pixels (the platform sets it from the screen's
    // density; 0: colliders take only touches inside them). A touch that lands on no collider
    // goes to the collider whose centre is nearest, within this distance.
    float minimumTouchRadius = 0;
    void PressBackKey() { backKeyQueued_ = true; }
    bool BackKeyDown() const { return backKeyDown_; }
    void TypeText(const std::string& utf8);
    void Backspace();
    class TextEntry* focusedEntry() const;
    // Gives the keyboard focus to a text field (nullptr: to none), as a touch on it would.
    void Focus(class TextEntry* entry);
    // Called by the platform after the screen size changed: OnScreenSizeChanged on every live controller.
    void NotifyScreenSizeChanged();

    // Screen mapping. World: orthographic camera `cameraHalfHeight` units above and below `cameraCentre`.
    Vec2 cameraCentre{};
    float cameraHalfHeight = 5.0f;
    Vec2 ScreenSize() const;
    Vec3 ScreenToWorld(Vec2 pixel) const;
    Vec2 WorldToScreen(Vec3 world) const;
    static constexpr Vec2 kCanvasReference{1080, 1920};
    float CanvasScale() const;  // screen pixels per canvas unit
    Vec2 CanvasSize() const;    // the whole screen in canvas units (at least the reference)
    Vec2 ScreenToCanvas(Vec2 pixel) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;

    // Draw layers of world sprites, bottom first. Unknown layer names draw with "Default" (index 0).
    void SetDrawLayers(std::vector<std::string> layers) { drawLayers_ = std::move(layers); }
    int DrawLayerIndex(const std::string& name) const;
    const std::vector<std::string>& drawLayers() const { return drawLayers_; }

    // Services.
    Log& log() const { return *services_.log; }
    Random& random() const { return *services_.random; }
    Settings& settings() const { return *services_.settings; }
    Platform& platform() const { return *services_.platform; }
    AudioDevice& audio() const { return *services_.audio; }
    Tweens& tweens() { return tweens_; }

    // Read-only views for the renderer and tests.
    void Visit(const std::function<void(GameObject&)>& fn) const;
    int runningRoutineCount() const { return static_cast<int>(routines_.size()); }
    int pendingInvokeCount() const { return static_cast<int>(invokes_.size()); }

private:
    friend class GameObject;
    friend class Component;

    struct RoutineState {
        Component* owner;
        std::weak_ptr<GameObject> ownerObject;
        Routine::Handle handle;
        double resumeAt = 0;
        std::uint64_t minFrame = 0;
        bool running = false;
        bool stopRequested = false;
    };
    struct DelayedCall {
        Component* owner;
        std::weak_ptr<GameObject> ownerObject;
        std::string method;
        double dueAt;
    };
    struct DelayedDestroy {
        std::weak_ptr<GameObject> object;
        double dueAt;
    };

    // Lifecycle plumbing used by GameObject and Component.
    void OnBecameActive(GameObject& obj);
    void OnBecameInactive(GameObject& obj);
    void AwakeAndEnable(GameObject& obj);
    void QueueStart(Component& c);
    void RunPendingStarts();
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    bool StopRoutine(std::uint64_t id);
    void StopRoutinesOf(const Component& owner);
    void StopRoutinesNotActive();
    void ResumeDueRoutines();
    void FinishRoutineSegment(std::uint64_t id);
    void AddInvoke(Component& owner, const std::string& method, double delay);
    void CancelInvokes(const Component& owner, const std::string* method);
    bool HasInvoke(const Component& owner, const std::string& method) const;
    void FireDueInvokes();
    void ApplyDestroys();
    void DestroyNow(GameObject& obj);
    void DestroySubtreeState(GameObject& obj);
    void DestroyAll(bool keepPersistent);
    void DoReload();
    static void CollectLive(GameObject& o, std::vector<Component*>& out);
    // Objects added, activated, deactivated or destroyed, or components added, enabled or
    // disabled: the list of frame steps is gathered again before the next frame.
    void StructureChanged() { updatesStale_ = true; }
    GameObject* TopUiElement(Vec2 canvasPoint, bool behindWorld) const;
    GameObject* TopCollider(Vec3 worldPoint) const;
    GameObject* NearestCollider(Vec2 screenPixel) const;  // within minimumTouchRadius
    GameObject* ColliderFor(Vec2 screenPixel) const;      // the one inside, else the nearest
    template <class F>
    static void ReadColliders(const GameObject& o, const F& fn);
    void DeliverUiTouch(GameObject* top, TouchResult& result);
    bool Due(double at) const { return at <= clock_.now + DueTolerance(clock_.now); }
    void Advance(double dt, double exactNow);
    std::string DescribeDue() const;
    int framesAtOneMoment_ = 0;

    Services services_;
    Clock clock_;
    Tweens tweens_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::function<void(Scene&)> builder_;
    bool started_ = false;
    bool built_ = false;
    bool inStep_ = false;
    bool reloadRequested_ = false;

    std::uint64_t nextRoutineId_ = 1;
    std::map<std::uint64_t, RoutineState> routines_;
    std::vector<std::uint64_t> dueScratch_;  // the routines due this frame (ResumeDueRoutines)
    std::uint64_t nextInvokeId_ = 1;
    std::map<std::uint64_t, DelayedCall> invokes_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::weak_ptr<GameObject>> destroyQueue_;
    std::vector<std::pair<std::weak_ptr<GameObject>, Component*>> pendingStarts_;

    bool backKeyQueued_ = false;
    bool backKeyDown_ = false;
    std::weak_ptr<GameObject> focusedEntry_;
    std::vector<std::string> drawLayers_{"Default"};
    std::vector<Component*> updates_;  // live components with a frame step, in tree order
    bool updatesStale_ = true;
};

}  // namespace engine
