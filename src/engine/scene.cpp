/*
 * Runs a scene: wakes and starts components, advances the game clock frame by frame, and turns
 * screen touches into calls on the interface or on world colliders. Advance sets the clock, then
 * runs pending starts, updates, tweens, routines, delayed calls and destructions in that order.
 * Destroy just marks objects and queues them; ApplyDestroys later takes them out of the tree.
 * Timers and queues hold weak references to their objects, and routines and delayed calls are
 * looked up again by id before they run, because game code may have cancelled them meanwhile.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/views.h"

namespace engine {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();

// Pre-order over the objects not being destroyed (only those active in the hierarchy when
// `activeOnly`). Visitors may add children (AddChild only appends): those added during the visit
// are not visited, as the count is taken first. Children are removed only when destruction is
// applied, never inside a visit; the current child is held so that it outlives its visit.
template <class F>
void VisitTree(GameObject& o, const F& fn, bool activeOnly = false) {
    if (o.destroyPending() || (activeOnly && !o.activeSelf())) return;
    fn(o);
    const auto& kids = o.children();
    for (size_t i = 0, n = kids.size(); i < n && i < kids.size(); ++i) {
        std::shared_ptr<GameObject> child = kids[i];
        VisitTree(*child, fn, activeOnly);
    }
}
template <class F>
void VisitActive(GameObject& o, const F& fn) { VisitTree(o, fn, /*activeOnly=*/true); }

// The same for visitors that change nothing in the tree (look-ups, hit tests, drawing): no
// holding, no copies.
template <class F>
void ReadTree(const GameObject& o, const F& fn, bool activeOnly) {
    if (o.destroyPending() || (activeOnly && !o.activeSelf())) return;
    fn(const_cast<GameObject&>(o));
    for (const auto& child : o.children()) ReadTree(*child, fn, activeOnly);
}
}  // namespace

// Parents come before their children in the update order. A zero counter ends the descent, so
// updatersInSubtree_ must cover the whole subtree or components below would miss their updates.
void Scene::CollectLive(GameObject& o, std::vector<Component*>& out) {
    if (o.destroyPending_ || !o.activeSelf_ || o.updatersInSubtree_ == 0) return;
    for (auto& c : o.components_)
        if (c->live_ && c->hasUpdate_) out.push_back(c.get());
    for (auto& child : o.children_) CollectLive(*child, out);
}

Scene::Scene(Services services) : services_(services), tweens_(clock_) {}

Scene::~Scene() {
    // Coroutine handles do not own their frames, so suspended routines have to be destroyed by
    // hand.
    for (auto& [id, r] : routines_) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
    // Walks a copy of the list, since the hooks called on the way may change roots_.
    auto roots = roots_;
    for (auto& r : roots) DestroySubtreeState(*r);
    roots_.clear();
}

GameObject& Scene::CreateRoot(std::string name) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    roots_.push_back(obj);
    if (started_) OnBecameActive(*obj);
    return *obj;
}

// The callback must not add or remove children: ReadTree iterates the child lists directly, and an
// append could move their storage. Inactive objects are included.
void Scene::Visit(const std::function<void(GameObject&)>& fn) const {
    for (auto& r : roots_) ReadTree(*r, fn, /*activeOnly=*/false);
}

namespace {
// Depth first at any level, unlike GameObject::Find with its path of direct children. An inactive
// object hides its whole subtree here.
GameObject* FindActive(GameObject& o, std::string_view name) {
    if (o.destroyPending() || !o.activeSelf()) return nullptr;
    if (o.name() == name) return &o;
    for (const auto& child : o.children())
        if (GameObject* found = FindActive(*child, name)) return found;
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view name) const {
    for (auto& r : roots_)
        if (GameObject* found = FindActive(*r, name)) return found;
    return nullptr;
}

// ---- lifecycle ----

void Scene::AwakeAndEnable(GameObject& obj) {
    if (obj.updatersInSubtree_ > 0) StructureChanged();
    // Goes by index because Awake or OnEnable may attach further components and grow the vector;
    // the Component pointer stays good, as the vector holds owning pointers rather than the
    // components.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (!c->awoken_) {
            // Set before the call: a component attached inside Awake leads back into this method
            // for the same object, and the flag keeps Awake from running twice.
            c->awoken_ = true;
            c->Awake();
        }
        // Asked again after Awake, which may have switched the component or an object above it
        // off.
        if (c->enabled_ && !c->live_ && obj.activeInHierarchy()) {
            c->live_ = true;
            c->OnEnable();
            QueueStart(*c);
        }
    }
}

void Scene::OnBecameActive(GameObject& obj) {
    VisitActive(obj, [&](GameObject& o) {
        // The visit checks own flags on its way down, but a hook that ran earlier in it may have
        // deactivated an ancestor since.
        if (o.activeInHierarchy()) AwakeAndEnable(o);
    });
}

void Scene::OnBecameInactive(GameObject& obj) {
    if (obj.updatersInSubtree_ > 0) StructureChanged();
    VisitTree(obj, [&](GameObject& o) {
        for (auto& c : o.components_)
            if (c->live_) {
                // Cleared before the hook, so a nested deactivation from within OnDisable does not
                // disable this component again.
                c->live_ = false;
                c->OnDisable();
            }
    });
    StopRoutinesNotActive();
}

void Scene::QueueStart(Component& c) {
    // Start runs once in a component's life, and startQueued_ keeps one that is toggled several
    // times before its first frame from being queued twice.
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back({c.owner_->weak_from_this(), &c});
}

void Scene::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        // Starts queued by a running Start land in the emptied list and form the next batch, so
        // they still run before this frame's updates. The order applies within one batch: start
        // orders 0, -1, 0 run as -1, then the two zeros as they were queued.
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        std::stable_sort(batch.begin(), batch.end(),
                         [](const auto& a, const auto& b) { return a.second->startOrder < b.second->startOrder; });
        for (auto& [weak, c] : batch) {
            auto obj = weak.lock();
            if (!obj || obj->destroyPending()) continue;
            // Cleared even when the start is skipped below; otherwise QueueStart would refuse the
            // component when it comes back.
            c->startQueued_ = false;
            // One that was switched off again before its first frame starts when it comes back.
            if (c->started_ || !c->live_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::Start() {
    if (started_) return;
    // Builds while started_ is still false, so AddChild and Attach call no hooks. The hooks then
    // run over the finished tree, and an Awake can find objects that were built after its own.
    if (!built_ && builder_) builder_(*this);
    built_ = true;
    started_ = true;
    auto roots = roots_;
    for (auto& r : roots) OnBecameActive(*r);
    RunPendingStarts();
}

void Scene::Reload() {
    // Within a frame the reload has to wait: it would destroy the objects that the loops in
    // Advance are still working on.
    if (inStep_) {
        reloadRequested_ = true;
        return;
    }
    DoReload();
}

void Scene::DoReload() {
    reloadRequested_ = false;
    DestroyAll(/*keepPersistent=*/true);
    // Reset so that the builder again works on a quiet scene. Start then visits surviving
    // persistent roots as well, where awoken_ and live_ keep Awake and OnEnable from running a
    // second time.
    started_ = false;
    built_ = false;
    Start();
}

// ---- frame loop ----

void Scene::Step(double dt) {
    dt = dt < 0 ? 0 : dt;
    Advance(dt, clock_.now + dt);
}

void Scene::Advance(double dt, double exactNow) {
    if (!started_) Start();
    inStep_ = true;
    clock_.deltaTime = dt;
    clock_.now = exactNow;
    ++clock_.frameCount;
    // A queued key press reads as down for this one frame; a press queued while the frame runs
    // shows in the next.
    backKeyDown_ = backKeyQueued_;
    backKeyQueued_ = false;

    RunPendingStarts();

    // Objects are freed only when destruction is applied at the end of the frame, so plain
    // pointers gathered here stay valid through the update pass.
    if (updatesStale_) {
        updatesStale_ = false;
        updates_.clear();
        for (auto& r : roots_) CollectLive(*r, updates_);
    }
    // The list is kept between frames, so these checks skip components that were switched off or
    // marked for destruction by an update earlier in the pass.
    for (Component* c : updates_)
        if (c->live_ && !c->owner_->destroyPending()) c->Update();

    // Tweens first: a routine that waits out a tween and starts the next one from the same object
    // then starts from the finished tween's end value.
    tweens_.Update();
    ResumeDueRoutines();
    FireDueInvokes();

    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (Due(it->dueAt)) {
            if (auto obj = it->object.lock()) Destroy(*obj);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    ApplyDestroys();
    tweens_.Prune();
    backKeyDown_ = false;
    inStep_ = false;
    // Comes last, once inStep_ is off and the loops above are done with their objects.
    if (reloadRequested_) DoReload();
}

// Work that is waiting for any next frame makes the answer the current time; otherwise it is the
// earliest timer, or infinity when nothing is scheduled.
double Scene::NextDueTime() const {
    if (!pendingStarts_.empty() || !destroyQueue_.empty() || backKeyQueued_ || reloadRequested_) return clock_.now;
    double next = kNever;
    for (auto& [id, r] : routines_) {
        if (r.stopRequested) continue;
        double at = r.resumeAt;
        // A routine that waits for the next frame has a resume time that may already have been
        // reached, so its time is raised to now. NextFrame awaited at 5.0 s gives 5.0 and leads to
        // a frame of zero length.
        if (r.minFrame > clock_.frameCount) at = std::max(at, clock_.now);
        next = std::min(next, at);
    }
    for (auto& [id, d] : invokes_) next = std::min(next, d.dueAt);
    for (auto& d : delayedDestroys_) next = std::min(next, d.dueAt);
    next = std::min(next, tweens_.NextEndTime());
    return next;
}

bool Scene::StepToNextDue() {
    double at = NextDueTime();
    if (at == kNever) return false;
    if (at > clock_.now) {
        framesAtOneMoment_ = 0;
        Advance(at - clock_.now, at);  // lands on the due time itself, not one rounding off it
        return true;
    }
    // Frames of zero length are normal, for instance with NextFrame, but a long run of them means
    // something stays due without running. The count starts over as soon as the clock moves.
    if (++framesAtOneMoment_ > maxFramesAtOneMoment)
        throw std::runtime_error("the fast clock is stuck at " + std::to_string(clock_.now) + " s: " + DescribeDue() +
                                 " stays due and does not run");
    Advance(0, clock_.now);
    return true;
}

// Pushes back routines, delayed calls and tweens of the subtree, root included, while delayed
// destructions keep their time. Owners are checked through the weak reference first, so the entry
// of a vanished object is left alone.
void Scene::DelayTimersUnder(const GameObject& root, double seconds) {
    for (auto& [id, r] : routines_)
        if (auto obj = r.ownerObject.lock(); obj && obj->IsChildOf(root)) r.resumeAt += seconds;
    for (auto& [id, d] : invokes_)
        if (auto obj = d.ownerObject.lock(); obj && obj->IsChildOf(root)) d.dueAt += seconds;
    tweens_.Delay(root, seconds);
}

std::string Scene::DescribeDue() const {
    if (!pendingStarts_.empty()) return "a start step";
    if (!destroyQueue_.empty()) return "a destruction";
    for (auto& [id, r] : routines_)
        if (!r.stopRequested && r.resumeAt <= clock_.now)
            return "a routine of \"" + (r.owner ? r.owner->gameObject().name() : std::string("?")) + "\"";
    for (auto& [id, d] : invokes_)
        if (d.dueAt <= clock_.now) return "the delayed call \"" + d.method + "\"";
    for (auto& d : delayedDestroys_)
        if (d.dueAt <= clock_.now) return "a delayed destruction";
    if (tweens_.NextEndTime() <= clock_.now) return "a tween";
    return "something";
}

// ---- routines ----

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    // A refused routine is destroyed unrun with the parameter, because it has not been released
    // yet.
    if (!owner.owner_->activeInHierarchy() || owner.owner_->destroyPending()) {
        log().Error("Routine not started: object \"" + owner.owner_->name() + "\" is inactive");
        return {};
    }
    // From here the routine table is responsible for the frame, which is destroyed in
    // FinishRoutineSegment, StopRoutine or the destructor.
    auto handle = routine.Release();
    if (!handle) return {};
    std::uint64_t id = nextRoutineId_++;
    routines_[id] = RoutineState{&owner, owner.owner_->weak_from_this(), handle};
    // Marked before resuming, so that a routine stopping itself is merely flagged: destroying a
    // coroutine while it executes is undefined behaviour.
    routines_[id].running = true;
    handle.resume();
    // Goes by id, since the code just run may have started or stopped other routines. The routine
    // may already have ended, in which case the returned handle names one that is gone.
    FinishRoutineSegment(id);
    return {id};
}

void Scene::FinishRoutineSegment(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    RoutineState& r = it->second;
    r.running = false;
    if (r.handle.done() || r.stopRequested) {
        r.handle.destroy();
        routines_.erase(it);
        return;
    }
    // Wait(0.2) reached at 5.0 s sets 5.2, NextFrame sets 5.0. The frame number is needed for the
    // second case: a routine started during the updates would otherwise be resumed again later in
    // the same frame.
    r.resumeAt = clock_.now + r.handle.promise().waitSeconds;
    r.minFrame = clock_.frameCount + 1;
}

// False means there was nothing to stop: the id is unknown, has ended or is already stopping.
bool Scene::StopRoutine(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end() || it->second.stopRequested) return false;
    if (it->second.running) {
        it->second.stopRequested = true;  // ends when its current segment returns
    } else {
        it->second.handle.destroy();
        routines_.erase(it);
    }
    return true;
}

void Scene::StopRoutinesOf(const Component& owner) {
    // Ids are gathered first because StopRoutine erases from the table being walked.
    std::vector<std::uint64_t> ids;
    for (auto& [id, r] : routines_)
        if (r.owner == &owner) ids.push_back(id);
    for (auto id : ids) StopRoutine(id);
}

void Scene::StopRoutinesNotActive() {
    std::vector<std::uint64_t> ids;
    for (auto& [id, r] : routines_) {
        auto obj = r.ownerObject.lock();
        // Covers an owner that no longer exists as well as one switched off directly or through an
        // ancestor.
        if (!obj || !obj->activeInHierarchy()) ids.push_back(id);
    }
    for (auto id : ids) StopRoutine(id);
}

void Scene::ResumeDueRoutines() {
    std::vector<std::uint64_t> due = std::move(dueScratch_);  // kept between frames: no allocation a frame
    due.clear();
    // Fixes the set for this frame before anything runs, so a routine started by another one is
    // not picked up until the next frame.
    for (auto& [id, r] : routines_)
        if (!r.running && !r.stopRequested && r.minFrame <= clock_.frameCount && Due(r.resumeAt)) due.push_back(id);
    for (auto id : due) {
        auto it = routines_.find(id);
        // A routine resumed earlier in this loop may have stopped this one.
        if (it == routines_.end() || it->second.stopRequested) continue;
        it->second.running = true;
        it->second.handle.resume();
        FinishRoutineSegment(id);
    }
    dueScratch_ = std::move(due);
}

// ---- delayed calls ----

void Scene::AddInvoke(Component& owner, const std::string& method, double delay) {
    // A negative delay counts as zero; the call still waits for FireDueInvokes and is never made
    // from here.
    invokes_[nextInvokeId_++] = DelayedCall{&owner, owner.owner_->weak_from_this(), method, clock_.now + std::max(0.0, delay)};
}

// A null method cancels all delayed calls of the owner.
void Scene::CancelInvokes(const Component& owner, const std::string* method) {
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->second.owner == &owner && (!method || it->second.method == *method)) it = invokes_.erase(it);
        else ++it;
    }
}

bool Scene::HasInvoke(const Component& owner, const std::string& method) const {
    for (auto& [id, d] : invokes_)
        if (d.owner == &owner && d.method == method) return true;
    return false;
}

void Scene::FireDueInvokes() {
    std::vector<std::pair<double, std::uint64_t>> due;
    for (auto& [id, d] : invokes_)
        if (Due(d.dueAt)) due.push_back({d.dueAt, id});
    // Earlier due times go first, and equal times go by id, in the order the calls were added:
    // (3.0, id 8), (2.5, id 9), (3.0, id 7) fire as 9, 7, 8.
    std::sort(due.begin(), due.end());
    for (auto& [at, id] : due) {
        auto it = invokes_.find(id);
        if (it == invokes_.end()) continue;
        // Moved out and erased before the call, so the method can schedule itself again under the
        // same name. Such a new call, even with zero delay, is not in the due list and waits for
        // the next frame.
        DelayedCall call = std::move(it->second);
        invokes_.erase(it);
        auto obj = call.ownerObject.lock();
        if (obj && !obj->destroyPending()) call.owner->CallMethod(call.method);
    }
}

// ---- destruction ----

void Scene::Destroy(GameObject& obj, double delaySeconds) {
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({obj.weak_from_this(), clock_.now + delaySeconds});
        return;
    }
    if (obj.destroyPending_) return;
    if (obj.updatersInSubtree_ > 0) StructureChanged();
    // Marked at once, so lookups, touches and updates pass the subtree by for the rest of the
    // frame. Parts already pending are skipped, having been marked by an earlier request.
    VisitTree(obj, [](GameObject& o) { o.destroyPending_ = true; });
    destroyQueue_.push_back(obj.weak_from_this());
}

void Scene::DontDestroyOnLoad(GameObject& root) { root.persistent_ = true; }

void Scene::ApplyDestroys() {
    // OnDisable and OnDestroy may destroy further objects; these are queued anew and handled
    // before the loop ends.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& weak : batch)
            if (auto obj = weak.lock()) DestroyNow(*obj);
    }
}

void Scene::DestroySubtreeState(GameObject& obj) {
    if (obj.updatersInSubtree_ > 0) StructureChanged();
    // Depth first over everything, pending or not.
    std::vector<GameObject*> all;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        all.push_back(&o);
        for (auto& c : o.children_) collect(*c);
    };
    // The list is complete before the first hook runs, so the hooks cannot disturb the walk.
    // Parents come before their children.
    collect(obj);
    for (GameObject* o : all) {
        // Needed for objects that come here without Destroy, from DestroyAll or the destructor;
        // StartRoutine refuses them from now on.
        o->destroyPending_ = true;
        for (auto& c : o->components_) {
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            // A component that never woke gets no OnDestroy. The flags are cleared before the
            // hooks, so a repeated pass over the same object calls neither again.
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
            StopRoutinesOf(*c);
            // After the hooks, so that delayed calls they add are dropped as well.
            CancelInvokes(*c, nullptr);
        }
        tweens_.Cancel(*o);
        if (focusedEntry_.lock().get() == o) focusedEntry_.reset();
    }
}

void Scene::DestroyNow(GameObject& obj) {
    // Holds the object while its entry leaves the sibling list, which may be the last other owner,
    // and serves as the value to search for.
    auto keep = obj.shared_from_this();
    DestroySubtreeState(obj);
    // With 2 updating components in the subtree, each ancestor drops by 2. Without this, ancestors
    // would keep counting what is gone and their subtrees would be searched for nothing.
    for (GameObject* o = obj.parent_; o; o = o->parent_) {
        o->updatersInSubtree_ -= obj.updatersInSubtree_;
        o->collidersInSubtree_ -= obj.collidersInSubtree_;
    }
    auto& siblings = obj.parent_ ? obj.parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    obj.parent_ = nullptr;
}

void Scene::DestroyAll(bool keepPersistent) {
    // A copy, because DestroyNow erases from roots_.
    auto roots = roots_;
    for (auto& r : roots)
        if (!keepPersistent || !r->persistent_) DestroyNow(*r);
    destroyQueue_.clear();
    delayedDestroys_.clear();
    pendingStarts_.clear();
}

// ---- screen mapping ----

Vec2 Scene::ScreenSize() const {
    Vec2 s = services_.platform ? services_.platform->ScreenSize() : Vec2{1080, 1920};
    // At least one pixel each way, since the mappings below divide by the size or by a scale
    // derived from it.
    return {std::max(1.0f, s.x), std::max(1.0f, s.y)};
}

Vec3 Scene::ScreenToWorld(Vec2 px) const {
    Vec2 s = ScreenSize();
    // World units per pixel. With a half height of 5 and a screen 2000 pixels high this is 0.005,
    // so pixel row 500 lies 2.5 units above the camera centre; rows count downwards while world y
    // points up.
    float upp = 2 * cameraHalfHeight / s.y;
    return {cameraCentre.x + (px.x - s.x / 2) * upp, cameraCentre.y + (s.y / 2 - px.y) * upp, 0};
}

Vec2 Scene::WorldToScreen(Vec3 w) const {
    Vec2 s = ScreenSize();
    float ppu = s.y / (2 * cameraHalfHeight);
    return {s.x / 2 + (w.x - cameraCentre.x) * ppu, s.y / 2 - (w.y - cameraCentre.y) * ppu};
}

float Scene::CanvasScale() const {
    Vec2 s = ScreenSize();
    // The smaller ratio lets the whole reference area fit: ratios of 0.5 and 0.8 give 0.5, and
    // CanvasSize then exceeds the reference along the second axis.
    return std::min(s.x / kCanvasReference.x, s.y / kCanvasReference.y);
}

Vec2 Scene::CanvasSize() const {
    Vec2 s = ScreenSize();
    float k = CanvasScale();
    return {s.x / k, s.y / k};
}

Vec2 Scene::ScreenToCanvas(Vec2 px) const {
    Vec2 s = ScreenSize();
    float k = CanvasScale();
    // Canvas points are measured from the middle of the screen with y upwards, so the centre pixel
    // maps to (0, 0).
    return {(px.x - s.x / 2) / k, (s.y / 2 - px.y) / k};
}

Vec2 Scene::CanvasToScreen(Vec2 c) const {
    Vec2 s = ScreenSize();
    float k = CanvasScale();
    return {s.x / 2 + c.x * k, s.y / 2 - c.y * k};
}

int Scene::DrawLayerIndex(const std::string& name) const {
    for (size_t i = 0; i < drawLayers_.size(); ++i)
        if (drawLayers_[i] == name) return static_cast<int>(i);
    // An unknown name ranks with the first layer.
    return 0;
}

// ---- input ----

namespace {
bool RectContains(const GameObject& o, const UiRect& r, Vec2 p) {
    Vec3 c = o.position();
    Vec3 s = o.lossyScale();
    // Absolute values, because a mirrored object has a negative scale. The rectangle stays
    // parallel to the axes whatever the rotation, and its edges count as inside.
    float hw = std::fabs(r.size.x * s.x) / 2, hh = std::fabs(r.size.y * s.y) / 2;
    return p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh;
}

// Whether the point falls outside the viewport of a scroll view the object lies in: the content
// shows only inside its viewport (the content's parent), and takes touches only there.
bool ClippedAway(const GameObject& o, Vec2 p) {
    // Starts with the object itself, so scroll content is clipped too, and goes on to the root, so
    // nested scroll views all have to contain the point. A viewport without a UiRect clips
    // nothing.
    for (const GameObject* a = &o; a && a->parent(); a = a->parent()) {
        if (!a->GetComponent<ScrollContent>()) continue;
        const GameObject& viewport = *a->parent();
        if (auto* rect = viewport.GetComponent<UiRect>(); rect && !RectContains(viewport, *rect, p)) return true;
    }
    return false;
}

struct Priority {
    // Layer -1 lies below anything DrawLayerIndex returns, so an object without sprites loses to
    // one that has some.
    int layer = -1, order = 0;
    bool operator<(const Priority& o) const { return layer != o.layer ? layer < o.layer : order < o.order; }
};
}  // namespace

GameObject* Scene::TopUiElement(Vec2 canvasPoint, bool behindWorld) const {
    std::vector<std::pair<int, GameObject*>> canvases;
    for (auto& r : roots_)
        if (auto* c = r->GetComponent<Canvas>(); c && c->behindWorld() == behindWorld && r->activeSelf() && !r->destroyPending())
            canvases.push_back({c->sortingOrder, r.get()});
    // Lowest sorting order first, with equal orders left as the roots stand. As later hits replace
    // earlier ones, a child wins over its parent and a higher canvas over a lower one.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    GameObject* top = nullptr;  // the last one drawn wins
    for (auto& [order, root] : canvases)
        ReadTree(*root, [&](GameObject& o) {
            auto* rect = o.GetComponent<UiRect>();
            if (rect && rect->enabled() && rect->raycastTarget && RectContains(o, *rect, canvasPoint) &&
                !ClippedAway(o, canvasPoint))
                top = &o;
        }, /*activeOnly=*/true);
    return top;
}

// The active objects of a subtree that holds a touch collider, in tree order.
template <class F>
void Scene::ReadColliders(const GameObject& o, const F& fn) {
    if (o.destroyPending_ || !o.activeSelf_ || o.collidersInSubtree_ == 0) return;
    fn(const_cast<GameObject&>(o));
    for (const auto& child : o.children_) ReadColliders(*child, fn);
}

GameObject* Scene::TopCollider(Vec3 worldPoint) const {
    GameObject* best = nullptr;
    Priority bestPriority;
    bool bestRanked = false;  // the first hit's priority is worked out only once a second hit needs it
    std::vector<SpriteView*> sprites;
    auto rank = [&](const GameObject& o) {
        Priority p;
        sprites.clear();
        o.GetComponentsInChildren(sprites);
        for (auto* s : sprites) p = std::max(p, Priority{DrawLayerIndex(s->sortingLayer), s->sortingOrder});
        return p;
    };
    for (auto& r : roots_) {
        // Canvas roots belong to the interface and are searched by TopUiElement.
        if (r->GetComponent<Canvas>()) continue;
        ReadColliders(*r, [&](GameObject& o) {
            auto* col = o.GetComponent<TouchCollider2D>();
            if (!col || !col->enabled() || !col->Contains(worldPoint)) return;
            if (!best) {
                best = &o;
                return;
            }
            if (!bestRanked) {
                bestPriority = rank(*best);
                bestRanked = true;
            }
            const Priority p = rank(o);
            // On equal priority the later object in tree order wins.
            if (!(p < bestPriority)) {
                best = &o;
                bestPriority = p;
            }
        });
    }
    return best;
}

GameObject* Scene::NearestCollider(Vec2 px) const {
    if (minimumTouchRadius <= 0) return nullptr;
    GameObject* best = nullptr;
    // Compared squared, which spares a root: a radius of 40 allows 1600, and a centre 30 and 20
    // pixels away gives 1300 and qualifies. The limit then shrinks to the best distance so far.
    float bestDistance = minimumTouchRadius * minimumTouchRadius;
    for (auto& r : roots_) {
        if (r->GetComponent<Canvas>()) continue;
        ReadTree(*r, [&](GameObject& o) {
            auto* col = o.GetComponent<TouchCollider2D>();
            if (!col || !col->enabled()) return;
            // Distance runs to the object's position on screen, not to the edge of its collider.
            const Vec2 centre = WorldToScreen(o.position());
            const float dx = centre.x - px.x, dy = centre.y - px.y, d = dx * dx + dy * dy;
            if (d <= bestDistance) {
                best = &o;
                bestDistance = d;
            }
        }, /*activeOnly=*/true);
    }
    return best;
}

GameObject* Scene::ColliderFor(Vec2 px) const {
    if (GameObject* hit = TopCollider(ScreenToWorld(px))) return hit;
    // Near a collider, over nothing that takes a touch itself (a button behind the world keeps its own).
    if (minimumTouchRadius <= 0) return nullptr;
    for (GameObject* o = TopUiElement(ScreenToCanvas(px), /*behindWorld=*/true); o; o = o->parent())
        if (auto* b = o->GetComponent<Button>(); b && b->interactable && b->enabled()) return nullptr;
    return NearestCollider(px);
}

void Scene::DeliverUiTouch(GameObject* top, TouchResult& result) {
    TextEntry* focus = nullptr;
    if (top)
        for (GameObject* o = top; o; o = o->parent())
            if (auto* e = o->GetComponent<TextEntry>()) { focus = e; break; }
    // The nearest text field at or above the touched element gets the focus; with none, the
    // current field loses it.
    Focus(focus);
    if (!top) return;
    result.uiHit = top;
    for (GameObject* o = top; o; o = o->parent())
        if (auto* b = o->GetComponent<Button>()) {
            if (b->interactable && b->enabled()) {
                result.button = o;
                b->Click();
            }
            // Stops at the first button even if it is disabled, so the touch does not pass through
            // to a button further out.
            break;
        }
}

Scene::TouchResult Scene::Touch(Vec2 px) {
    if (!started_) Start();
    TouchResult result;
    Vec2 cp = ScreenToCanvas(px);
    // Front to back: the interface above the world, the world's colliders, the interface behind it.
    if (GameObject* top = TopUiElement(cp, /*behindWorld=*/false)) {
        DeliverUiTouch(top, result);
        return result;
    }
    if (GameObject* hit = ColliderFor(px)) return TouchCollider(*hit);
    DeliverUiTouch(TopUiElement(cp, /*behindWorld=*/true), result);
    return result;
}

Scene::TouchResult Scene::TouchCollider(GameObject& hit) {
    if (!started_) Start();
    TouchResult result;
    DeliverUiTouch(nullptr, result);  // a touch elsewhere takes the focus from a text field
    result.collider = &hit;
    // Works from a copy, since OnTouch may attach components and grow the object's own list; the
    // live check skips those switched off by an earlier OnTouch.
    std::vector<Component*> comps;
    comps.reserve(hit.components_.size());
    for (auto& c : hit.components_) comps.push_back(c.get());
    for (auto* c : comps)
        if (c->live_) c->OnTouch();
    return result;
}

// Follows the same front-to-back order as Touch, but delivers nothing and leaves the focus alone.
GameObject* Scene::ColliderAt(Vec2 px) const {
    if (TopUiElement(ScreenToCanvas(px), /*behindWorld=*/false)) return nullptr;
    return ColliderFor(px);
}

void Scene::Focus(TextEntry* focus) {
    // Held through a weak reference, so a field that was destroyed meanwhile is simply passed
    // over. Focusing the field that already has the focus does not switch it off in between.
    if (auto old = focusedEntry_.lock())
        if (auto* e = old->GetComponent<TextEntry>(); e && e != focus) e->focused = false;
    focusedEntry_.reset();
    if (focus) {
        focus->focused = true;
        focusedEntry_ = focus->gameObject().weak_from_this();
    }
}

TextEntry* Scene::focusedEntry() const {
    auto obj = focusedEntry_.lock();
    auto* entry = obj ? obj->GetComponent<TextEntry>() : nullptr;
    return entry && entry->focused ? entry : nullptr;  // a hidden field has lost the focus
}

void Scene::NotifyScreenSizeChanged() {
    // Collected first and called afterwards, because a handler may add, disable or destroy
    // objects; the conditions are checked again before each call.
    std::vector<std::pair<std::weak_ptr<GameObject>, Component*>> live;
    for (auto& r : std::vector(roots_))
        VisitActive(*r, [&](GameObject& o) {
            for (auto& c : o.components_)
                if (c->live_) live.push_back({o.weak_from_this(), c.get()});
        });
    for (auto& [weak, c] : live) {
        auto obj = weak.lock();
        if (obj && !obj->destroyPending() && c->live_) c->OnScreenSizeChanged();
    }
}

void Scene::TypeText(const std::string& utf8) {
    // Without a focused field the text is dropped.
    if (auto* e = focusedEntry()) e->Type(utf8);
}

void Scene::Backspace() {
    if (auto* e = focusedEntry()) e->Backspace();
}

}  // namespace engine
