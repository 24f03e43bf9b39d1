#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Behaviour;
class World;

// What a suspended routine waits for before it is resumed.
struct RoutineWait {
    enum class Kind { None, NextFrame, EndOfFrame, GameTime, RealTime, Until, Child };
    Kind kind = Kind::None;
    double until = 0.0;               // GameTime: Time::time, RealTime: Time::unscaledTime
    std::function<bool()> predicate;  // Until
    uint64_t child = 0;               // Child: the routine awaited
    bool ownsChild = false;           // Child started by this wait: stopped with the waiter
    long frame = 0;                   // frame in which the wait began
};

// Awaitables of a routine body.
struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;  // game clock: slowed and stopped by Time::timeScale
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
// g++ 12 destroys an owning capture twice when the lambda is written inside the
// co_await expression itself: name the lambda first (auto ready = [...] {...};
// co_await WaitUntil(ready);) or capture only pointers and references.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;  // checked once a frame, after Update
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

// Identifies a started routine, for StopCoroutine and for awaiting it.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine;
namespace detail {
// Starts `routine` for `owner` and runs it to its first suspension; 0 when it finished at once.
uint64_t StartRoutine(World* world, Behaviour* owner, Routine&& routine);
bool RoutineRunning(World* world, uint64_t id);
}  // namespace detail

// A timed sequence written as a C++20 coroutine and owned by a Behaviour. It is
// started with Behaviour::StartCoroutine, runs on the main thread between
// frames, and is destroyed when it ends, when it is stopped, or when its
// object is deactivated or destroyed.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        promise_type* promise;
        RoutineWait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) noexcept { promise->wait = std::move(wait); }
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        promise_type* promise;
        uint64_t child;
        bool owns;
        bool await_ready() const noexcept { return child == 0 || !detail::RoutineRunning(promise->world, child); }
        void await_suspend(Handle) noexcept {
            promise->wait = RoutineWait{};
            promise->wait.kind = RoutineWait::Kind::Child;
            promise->wait.child = child;
            promise->wait.ownsChild = owns;
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineWait wait;
        World* world = nullptr;
        Behaviour* owner = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        WaitAwaiter await_transform(NextFrame) { return {this, Make(RoutineWait::Kind::NextFrame)}; }
        WaitAwaiter await_transform(EndOfFrame) { return {this, Make(RoutineWait::Kind::EndOfFrame)}; }
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(WaitUntil w) {
            RoutineWait r = Make(RoutineWait::Kind::Until);
            r.predicate = std::move(w.predicate);
            return {this, std::move(r)};
        }
        WaitAwaiter await_transform(WaitWhile w) {
            RoutineWait r = Make(RoutineWait::Kind::Until);
            r.predicate = [p = std::move(w.predicate)] { return !p(); };
            return {this, std::move(r)};
        }
        // Awaiting a routine starts it as a child of the same owner and waits for its end.
        ChildAwaiter await_transform(Routine&& child) {
            return {this, detail::StartRoutine(world, owner, std::move(child)), true};
        }
        ChildAwaiter await_transform(RoutineHandle started) { return {this, started.id, false}; }

    private:
        static RoutineWait Make(RoutineWait::Kind k);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_{};
};

}  // namespace engine
