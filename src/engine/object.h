#pragma once
// Scene objects: a name, an own active flag, a parent and ordered children, a transform
// (local position, scale and three rotation angles in degrees) and attached components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Scene;
class TouchCollider2D;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& scene() const { return *scene_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    GameObject& AddChild(std::string name);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* Child(int index) const;
    // Direct child by name, or a slash path of names ("Panel/Button_Yes"). Inactive ones count.
    GameObject* Find(std::string_view path) const;
    GameObject& FindOrDie(std::string_view path) const;  // for scene code: a missing child is a build fault
    int SiblingIndex() const;
    bool IsChildOf(const GameObject& ancestor) const;  // true for itself too

    // Activation.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // Marked for destruction (applied at the end of the frame).
    bool destroyPending() const { return destroyPending_; }

    // Transform.
    Vec3 localPosition{};
    Vec3 localScale = Vec3::One();
    Vec3 localEulerAngles{};
    Affine LocalToWorld() const;
    Vec3 position() const { return LocalToWorld().Apply({}); }
    void SetPosition(Vec3 world);
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return LocalToWorld().Inverse().Apply(world); }
    Vec3 lossyScale() const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        c->typeKey_ = &kComponentTypeKey<T>;
        // Only types that declare their own Update join the scene's list of frame steps.
        c->hasUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        if constexpr (std::is_same_v<T, TouchCollider2D>)
            for (GameObject* o = this; o; o = o->parent_) ++o->collidersInSubtree_;
        Attach(std::move(c));
        return ref;
    }
    // The first component of exactly type T; failing that, for a type that is not final, the
    // first one derived from T.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->typeKey_ == &kComponentTypeKey<T>) return static_cast<T*>(c.get());
        if constexpr (!std::is_final_v<T>)
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_) {
            if (c->typeKey_ == &kComponentTypeKey<T>) out.push_back(static_cast<T*>(c.get()));
            else if constexpr (!std::is_final_v<T>)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (auto& ch : children_) ch->GetComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> c);

    Scene* scene_;
    std::string name_;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
    // Components with a frame step in this object and below: the scene's list of frame steps
    // skips subtrees without any and ignores changes inside them.
    int updatersInSubtree_ = 0;
    // Touch colliders in this object and below: hit tests skip subtrees without any.
    int collidersInSubtree_ = 0;
};

template <class T>
Ref<T>::Ref(T* p) : ptr_(p) {
    if (!p) return;
    if constexpr (std::is_base_of_v<GameObject, T>) owner_ = p->weak_from_this();
    else owner_ = p->gameObject().weak_from_this();
}

}  // namespace engine
