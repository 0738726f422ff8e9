/*
 * Keeps the tree of scene objects and answers questions about it: lookup by path, activity, and
 * world transforms worked out on demand from the local ones. A parent owns its children through
 * shared pointers, while parent_ is a plain back pointer that upward walks follow. Changes that
 * affect what runs are passed to the scene, which calls the component hooks; until the scene has
 * started they alter just the tree and its counters.
 */
#include "engine/object.h"

#include <stdexcept>

#include "engine/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject& GameObject::AddChild(std::string name) {
    auto child = std::make_shared<GameObject>(*scene_, std::move(name));
    child->parent_ = this;
    children_.push_back(child);
    // The child is linked first, because activeInHierarchy climbs through parent_. Before the
    // start nothing is called here: Scene::Start wakes the whole tree.
    if (scene_->started() && child->activeInHierarchy()) scene_->OnBecameActive(*child);
    return *child;
}

GameObject* GameObject::Child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// Each pass matches one name among direct children: "Panel/Button_Yes" finds Panel, then
// Button_Yes inside it. An empty path gives this object itself, and the first of equally named
// siblings wins.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // Sibling names often share their start ("Token_0", "Token_1"): the last letter tells most apart.
        for (auto& c : at->children_)
            if (!c->destroyPending_ && c->name_.size() == part.size() && (part.empty() || c->name_.back() == part.back()) &&
                c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

GameObject& GameObject::FindOrDie(std::string_view path) const {
    if (auto* o = Find(path)) return *o;
    throw std::logic_error("scene object \"" + name_ + "\" has no child \"" + std::string(path) + "\"");
}

int GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return 0;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag flips: under an inactive parent both readings are false, so the flag
    // changes but no hooks run.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    if (updatersInSubtree_ > 0) scene_->StructureChanged();
    bool now = activeInHierarchy();
    if (!scene_->started() || was == now) return;
    if (now) scene_->OnBecameActive(*this);
    else scene_->OnBecameInactive(*this);
}

Affine GameObject::LocalToWorld() const {
    // From the root down, without recursion: the same products in the same order as
    // parent->LocalToWorld() * local.
    constexpr int kDepth = 32;
    const GameObject* chain[kDepth];
    int n = 0;
    for (const GameObject* o = this; o && n < kDepth; o = o->parent_) chain[n++] = o;
    const GameObject* top = chain[n - 1];
    Affine world = Affine::Compose(top->localPosition, top->localEulerAngles, top->localScale);
    // With 40 levels, chain holds the lowest 32 and this call supplies the product of the 8 above
    // them.
    if (top->parent_) world = top->parent_->LocalToWorld() * world;  // deeper than kDepth
    for (int i = n - 2; i >= 0; --i)
        world = world * Affine::Compose(chain[i]->localPosition, chain[i]->localEulerAngles, chain[i]->localScale);
    return world;
}

void GameObject::SetPosition(Vec3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale;
    // Multiplies axis by axis and leaves rotations out.
    for (const GameObject* o = parent_; o; o = o->parent_) s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
    return s;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    if (c->hasUpdate_) {
        // Ancestors count this component too; DestroyNow takes the same amounts off again when a
        // subtree leaves.
        for (GameObject* o = this; o; o = o->parent_) ++o->updatersInSubtree_;
        scene_->StructureChanged();
    }
    components_.push_back(std::move(c));
    // A controller added to a live, active object starts its life at once, as at activation.
    if (scene_->started() && activeInHierarchy() && !destroyPending_) {
        scene_->AwakeAndEnable(*this);
    }
}

}  // namespace engine
