#pragma once
// The shared state behind Tween and Sequence handles. Internal to the
// animation module and its tests.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/animation/Ease.h"
#include "engine/animation/Tween.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine::detail {

struct TweenCore {
    virtual ~TweenCore() = default;

    // settings
    float delay = 0.0f;
    float duration = 0.0f;  // one loop
    Ease ease = Ease::OutQuad;
    int loops = 1;          // -1: for ever
    LoopType loopType = LoopType::Restart;
    bool realtime = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    bool linked = false;
    Ref<Object> link;

    // state
    float position = 0.0f;  // seconds since the start, delay included
    bool started = false;   // start values read
    bool paused = false;
    bool killed = false;
    bool completed = false;
    bool nested = false;    // driven by a sequence

    bool active() const { return !killed && !completed; }
    bool linkAlive() const { return !linked || link.get() != nullptr; }
    // Delay plus every loop; an endless tween counts one loop inside a sequence.
    float Span() const { return delay + duration * static_cast<float>(loops < 0 ? 1 : std::max(loops, 1)); }

    // Moves to `p` seconds from the start: reads the start values on first
    // reaching the end of the delay, applies the value and runs the callbacks.
    void Goto(float p);
    // Jumps to the end and completes (see TweenBase::Complete).
    void Finish();
    // Back to the start value without callbacks, for a sequence that loops.
    virtual void Rewind();

protected:
    virtual void Startup() {}
    // `t` is 0..duration within loop number `loop`.
    virtual void ApplyAt(float t, int loop) = 0;
};

// A value of type V between a start read at start-up and an end.
template <class V>
struct ValueTween : TweenCore {
    std::function<V()> getter;        // none: `from` is fixed
    std::function<void(const V&)> setter;
    std::function<V(const V&, const V&, float)> mix;
    V from{}, to{};

    void Startup() override {
        if (getter) from = getter();
    }
    void ApplyAt(float t, int loop) override {
        float u = duration > 0.0f ? t / duration : 1.0f;
        if (loopType == LoopType::Yoyo && (loop % 2) == 1) u = 1.0f - u;
        setter(mix(from, to, Easing::Evaluate(ease, u)));
    }
};

struct SequenceCore : TweenCore {
    struct Item {
        float at = 0.0f;
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
    };
    std::vector<Item> items;  // sorted by `at`, ties in the order added
    float lastStart = 0.0f;   // where Join places the next item

    SequenceCore() { ease = Ease::Linear; }
    void Add(float at, std::shared_ptr<TweenCore> tween, std::function<void()> callback);
    void Rewind() override;

protected:
    void ApplyAt(float t, int loop) override;

private:
    void AdvanceTo(float t);
    int loopSeen_ = -1;
    float lastT_ = 0.0f;
    bool inclusive_ = true;
};

}  // namespace engine::detail
