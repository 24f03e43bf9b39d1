// The cost of the frame loop itself: one frame of a scene of idle behaviours,
// and the cost of routines waiting for the next frame.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// Times Runtime::Frame at a fixed step of 1/60 second over a World filled beforehand, so creating
// the objects is never timed. One benchmark fills it with behaviours whose Update does nothing but
// keep the compiler from dropping it, the other with routines that go back to waiting each time
// they resume.
class Idle : public engine::Behaviour {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

class Waiter : public engine::Behaviour {
public:
    engine::Routine Loop() {
        for (;;) co_await engine::NextFrame();
    }
};

void BM_FrameOfIdleBehaviours(benchmark::State& state) {
    engine::Time::Reset();
    engine::World world;
    engine::Runtime runtime(world);
    for (int64_t i = 0; i < state.range(0); ++i) engine::GameObject::Create("Idle")->AddComponent<Idle>();
    // This untimed frame keeps any one-off work of the first frame out of the measured loop.
    runtime.Frame(1.0f / 60.0f);
    for (auto _ : state) runtime.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfIdleBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameOfWaitingRoutines(benchmark::State& state) {
    engine::Time::Reset();
    engine::World world;
    engine::Runtime runtime(world);
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* w = engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    for (auto _ : state) runtime.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameOfWaitingRoutines)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
