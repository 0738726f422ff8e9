#pragma once
// Stepped routines: C++20 coroutines that wait in seconds of game time.
//
//   engine::Routine Walk(int steps) {      // parameters by value: the frame outlives the caller
//       for (int i = 0; i < steps; ++i) co_await engine::Wait(0.2f);
//   }
//   auto handle = StartRoutine(Walk(3));   // runs to its first wait inside this call
#include "engine/compat.h"
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
public:
    struct promise_type {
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
