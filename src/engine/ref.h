#pragma once
// Weak references to scene objects and their controllers: once the object's destruction has been
// applied (at the end of the frame), the reference reads as none.
#include <memory>

namespace engine {

class GameObject;
class Component;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p);  // defined in object.h, which knows how to reach the owning object
    T* get() const { return owner_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether this refers to `p`, still alive (the cheap pointer test first).
    bool Is(const T* p) const { return ptr_ == p && p != nullptr && !owner_.expired(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<GameObject> owner_;
    T* ptr_ = nullptr;
};

using ObjRef = Ref<GameObject>;

}  // namespace engine
