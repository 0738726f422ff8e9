#pragma once
// Stepped routines: C++20 coroutines that wait in seconds of game time.
//
//   engine::Routine Walk(int steps) {      // parameters by value: the frame outlives the caller
//       for (int i = 0; i < steps; ++i) co_await engine::Wait(0.2f);
//   }
//   auto handle = StartRoutine(Walk(3));   // runs to its first wait inside this call
#include "engine/compat.h"
#include <cstddef>
#include <cstdint>
#include <new>
#include <exception>
#include <utility>

namespace engine {

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Routine frames are made and ended many times a turn: freed frames are kept for reuse, per
// thread and per size (in steps of 64 bytes, up to 2 KB), instead of going back to malloc.
class RoutineFrames {
public:
    static void* Take(std::size_t size) {
        const std::size_t bucket = Bucket(size);
        if (bucket >= kBuckets) return ::operator new(size);
        if (poolGone_) return ::operator new((bucket + 1) * kStep);
        Pool& pool = Local();
        if (Node* n = pool.free[bucket]) {
            pool.free[bucket] = n->next;
            return n;
        }
        return ::operator new((bucket + 1) * kStep);
    }
    static void Give(void* frame, std::size_t size) noexcept {
        const std::size_t bucket = Bucket(size);
        if (bucket >= kBuckets || poolGone_) return ::operator delete(frame);
        Pool& pool = Local();
        Node* n = static_cast<Node*>(frame);
        n->next = pool.free[bucket];
        pool.free[bucket] = n;
    }

private:
    static constexpr std::size_t kStep = 64, kBuckets = 32;
    struct Node {
        Node* next;
    };
    struct Pool {
        Node* free[kBuckets] = {};
        ~Pool() {
            poolGone_ = true;  // frames ended later in the thread's exit go straight back to malloc
            for (Node*& head : free)
                while (Node* n = head) {
                    head = n->next;
                    ::operator delete(n);
                }
        }
    };
    static inline thread_local bool poolGone_ = false;
    static std::size_t Bucket(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
    static Pool& Local() {
        thread_local Pool pool;
        return pool;
    }
};

class Routine {
public:
    struct promise_type {
        static void* operator new(std::size_t size) { return RoutineFrames::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { RoutineFrames::Give(frame, size); }
        double waitSeconds = 0;  // set by the awaiter the routine is suspended on
        Routine get_return_object() { return Routine(compat::coroutine_handle<promise_type>::from_promise(*this)); }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // The scheduler takes the coroutine over.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_{};
};

// co_await Wait(s): resume on the first frame at which s seconds of game time have passed.
struct Wait {
    double seconds;
    explicit Wait(double s) : seconds(s < 0 ? 0 : s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = 0; }
    void await_resume() const noexcept {}
};

}  // namespace engine
