/*
 * Turns the timed awaits of a routine body into wait records with an absolute deadline and the
 * frame they began in, and forwards child starts and liveness checks to the World, which the
 * coroutine header only forward-declares.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

RoutineWait Routine::promise_type::Make(RoutineWait::Kind k) {
    RoutineWait w;
    w.kind = k;
    w.frame = Time::frameCount;
    return w;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    RoutineWait r = Make(RoutineWait::Kind::GameTime);
    // The deadline is absolute on the game clock: 0.5 seconds awaited at time 10.0 gives 10.5.
    r.until = Time::time + static_cast<double>(w.seconds);
    return {this, std::move(r)};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    RoutineWait r = Make(RoutineWait::Kind::RealTime);
    r.until = Time::unscaledTime + static_cast<double>(w.seconds);
    return {this, std::move(r)};
}

namespace detail {
uint64_t StartRoutine(World* world, Behaviour* owner, Routine&& routine) {
    // Id 0 makes ChildAwaiter ready at once, so the awaiting routine carries on without
    // suspending.
    if (!world || !owner) return 0;
    return world->StartRoutine(owner, std::move(routine)).id;
}
bool RoutineRunning(World* world, uint64_t id) { return world && world->IsRoutineRunning(id); }
}  // namespace detail

}  // namespace engine
