/*
 * Runs tweens and sequences from an absolute time: Goto takes off the delay, splits the remainder
 * into a loop index and a time within that loop, and hands both to ApplyAt. Handles share
 * ownership of a core and forward to it, doing nothing when they have none. The factories fill a
 * core and then register it with the current TweenManager. A sequence is itself a core whose
 * ApplyAt fires callbacks and calls Goto on the tweens it has adopted, so nesting works to any
 * depth.
 */
#include "engine/animation/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/TweenCore.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {

// `p` counts from the tween's start and includes the delay. With delay 1, duration 2 and 3 loops,
// p = 4.5 gives local 3.5, so loop 1 at t = 1.5; p = 7 gives local 6 and completes. User code can
// run at several points below, hence the repeated active() checks.
void TweenCore::Goto(float p) {
    if (!active()) return;
    position = p;
    if (p < delay) return;
    // Tested before anything touches the target, so a tween whose link is gone ends without
    // calling its setter or callbacks.
    if (!linkAlive()) {
        killed = true;
        return;
    }
    // Startup waits until the delay has passed and runs once, even if the tween is rewound later.
    if (!started) {
        started = true;
        Startup();
        if (!active() || !linkAlive()) return;
    }
    const float local = p - delay;
    const bool finite = loops >= 0;
    const int count = std::max(loops, 1);
    bool done = false;
    int loop = 0;
    float t = 0.0f;
    if (duration <= 0.0f) {
        // Handled apart to avoid dividing by zero. A finite tween completes in this one step; an
        // endless one keeps applying its value on each step.
        done = finite;
        loop = finite ? count - 1 : 0;
        t = 0.0f;  // a zero duration applies the end value (see ValueTween)
    } else if (finite && local >= duration * static_cast<float>(count)) {
        // Stays on the last loop at its full length. The floor below would instead give the start
        // of a loop that does not exist.
        done = true;
        loop = count - 1;
        t = duration;
    } else {
        loop = static_cast<int>(std::floor(local / duration));
        t = local - static_cast<float>(loop) * duration;
    }
    ApplyAt(t, loop);
    if (!active()) return;
    if (onUpdate) onUpdate();
    if (done && active()) {
        // Set before the callback runs, so IsComplete is already true inside it.
        completed = true;
        if (onComplete) {
            auto callback = onComplete;  // the callback may replace or drop the tween's own copy
            callback();
        }
    }
}

// Jumps to the end in one Goto, so the final value, onUpdate and onComplete all happen as in a
// normal last step.
void TweenCore::Finish() {
    if (!active()) return;
    if (loops < 0) {
        // End with the loop that is running.
        const float local = std::max(0.0f, position - delay);
        // An endless tween becomes finite here: with duration 2 and local time 5, loops becomes 3
        // and the end is that of the third loop.
        loops = duration > 0.0f ? static_cast<int>(std::floor(local / duration)) + 1 : 1;
    }
    Goto(Span());
}

// `started` stays set, so a replay does not run Startup again. A tween that has not started yet
// writes nothing to its target.
void TweenCore::Rewind() {
    position = 0.0f;
    completed = false;
    if (started) ApplyAt(0.0f, 0);
}

// Keeps items sorted by start time; upper_bound puts equal times after those already there, so
// they run in the order they were added.
void SequenceCore::Add(float at, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
    auto it = std::upper_bound(items.begin(), items.end(), at, [](float t, const Item& i) { return t < i.at; });
    // Read before the tween is moved into the item, after which the pointer would be empty.
    const float end = at + (tween ? tween->Span() : 0.0f);
    items.insert(it, Item{at, std::move(tween), std::move(callback)});
    duration = std::max(duration, end);
    lastStart = at;
}

void SequenceCore::Rewind() {
    // Last item first: when several tweens drive the same property, the earliest one writes its
    // start value last and wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->tween) it->tween->Rewind();
    position = 0.0f;
    completed = false;
    loopSeen_ = -1;
    lastT_ = 0.0f;
    inclusive_ = true;
}

void SequenceCore::ApplyAt(float t, int loop) {
    // A frame may span loops: finish each one before the next starts over.
    int guard = 0;
    // If a frame leads from loop 0 to loop 2, the rest of loop 0 and all of loop 1 are played,
    // each followed by a rewind, before loop 2 begins. The guard limits this catching up to 100
    // loops per call.
    while (loopSeen_ >= 0 && loopSeen_ < loop && guard++ < 100 && active()) {
        AdvanceTo(duration);
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->tween) it->tween->Rewind();
        ++loopSeen_;
        lastT_ = 0.0f;
        inclusive_ = true;
    }
    loopSeen_ = loop;
    if (!active()) return;
    // The sequence's ease bends its own clock: with InQuad and duration 4, t = 2 places the items
    // at time 1.
    const float eased = duration > 0.0f ? Easing::Evaluate(ease, t / duration) * duration : t;
    AdvanceTo(eased);
}

void SequenceCore::AdvanceTo(float t) {
    // By index: a callback may add to a sequence it holds a handle of.
    for (size_t i = 0; i < items.size() && active(); ++i) {
        const float at = items[i].at;
        if (items[i].callback) {
            // Fires for times after lastT_ up to and including t, so steps to 0.5 and then 0.8 run
            // a callback at 0.5 once. The first pass of a loop also includes lastT_ itself, or a
            // callback at 0 would be missed.
            if ((inclusive_ ? at >= lastT_ : at > lastT_) && at <= t) {
                // A copy, because the callback may grow `items` and move the stored function while
                // it is running.
                auto callback = items[i].callback;
                callback();
            }
        } else if (items[i].tween && t >= at) {
            auto child = items[i].tween;
            // An item starting at 1.5 gets local time 0.5 when the sequence is at 2; the cap keeps
            // the child's position within its Span.
            child->Goto(std::min(t - at, child->Span()));
        }
    }
    lastT_ = t;
    inclusive_ = false;
}

}  // namespace detail

using detail::SequenceCore;
using detail::TweenCore;
using detail::ValueTween;

namespace {

// Without a manager the handle still gets a usable core; the static flag limits the warning to one
// per run.
void Register(const std::shared_ptr<TweenCore>& core) {
    if (TweenManager* m = TweenManager::Current()) {
        m->Add(core);
        return;
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("Tween: no TweenManager is running; tweens only move when completed");
    }
}

// Not clamped, so overshooting eases pass the target: from 0 to 10 at t = 1.1 gives 11.
float Mix(const float& a, const float& b, float t) { return a + (b - a) * t; }
Vector3 MixV(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Quaternion MixQ(const Quaternion& a, const Quaternion& b, float t) {
    // The shortest way; t may leave 0..1 with overshooting eases.
    const Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    // Negating a quaternion leaves its rotation the same, so the flip changes the path and not the
    // target.
    return glm::normalize(glm::slerp(a, bb, t));
}

// Leaves registration to the caller, so that the core is fully filled in before the manager gets
// it. A negative duration becomes 0.
template <class V>
std::shared_ptr<ValueTween<V>> Make(float duration, V (*mix)(const V&, const V&, float)) {
    auto core = std::make_shared<ValueTween<V>>();
    core->duration = std::max(0.0f, duration);
    core->mix = mix;
    return core;
}

}  // namespace

// ------------------------------------------------------------------ handles

bool TweenBase::IsActive() const { return core_ && core_->active(); }
bool TweenBase::IsPlaying() const { return core_ && core_->active() && !core_->paused; }
bool TweenBase::IsComplete() const { return core_ && core_->completed; }

void TweenBase::Complete() {
    if (!core_) return;
    // The parent sequence drives a nested tween's time, so ending it from outside is refused; Kill
    // does likewise.
    if (core_->nested) {
        Log::Warning("Tween: Complete on a tween inside a sequence is ignored");
        return;
    }
    core_->Finish();
}

void TweenBase::Kill(bool complete) {
    if (!core_) return;
    if (core_->nested) {
        Log::Warning("Tween: Kill on a tween inside a sequence is ignored");
        return;
    }
    if (complete) core_->Finish();
    // Marks just a tween that is still active, so one that Finish has completed counts as
    // completed and not as killed.
    core_->killed = core_->killed || core_->active();
}

// Sets a flag that Goto does not read, so Complete still works on a paused tween.
void TweenBase::Pause() {
    if (core_) core_->paused = true;
}
void TweenBase::Play() {
    if (core_) core_->paused = false;
}
// The length of one loop without the delay, whereas Elapsed includes the delay and earlier loops.
float TweenBase::Duration() const { return core_ ? core_->duration : 0.0f; }
float TweenBase::Elapsed() const { return core_ ? core_->position : 0.0f; }

void TweenBase::SetEaseImpl(Ease ease) {
    if (core_) core_->ease = ease;
}
void TweenBase::SetDelayImpl(float seconds) {
    if (core_) core_->delay = std::max(0.0f, seconds);
}
void TweenBase::SetLoopsImpl(int loops, LoopType type) {
    if (!core_) return;
    // Any negative count means endless and is stored as -1; 0 becomes one loop.
    core_->loops = loops < 0 ? -1 : std::max(loops, 1);
    core_->loopType = type;
}
void TweenBase::OnUpdateImpl(std::function<void()> callback) {
    if (core_) core_->onUpdate = std::move(callback);
}
void TweenBase::OnCompleteImpl(std::function<void()> callback) {
    if (core_) core_->onComplete = std::move(callback);
}
void TweenBase::SetUpdateImpl(bool realtime) {
    if (core_) core_->realtime = realtime;
}
void TweenBase::SetLinkImpl(const Object* target) {
    if (!core_) return;
    // Kept beside the reference because a null reference alone cannot tell "no link" from "target
    // gone". Passing null removes the link.
    core_->linked = target != nullptr;
    core_->link = Ref<Object>(const_cast<Object*>(target));
}

// ------------------------------------------------------------------ tweens

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    auto core = Make<float>(duration, &Mix);
    core->getter = std::move(getter);
    // Calling an empty std::function throws, so a missing setter is skipped.
    core->setter = [s = std::move(setter)](const float& v) {
        if (s) s(v);
    };
    core->to = to;
    Register(core);
    return Tween(core);
}

// The start value is given here, so no getter is set, unlike To.
Tween Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
    auto core = Make<float>(duration, &Mix);
    core->from = from;
    core->to = to;
    core->setter = [s = std::move(setter)](const float& v) {
        if (s) s(v);
    };
    Register(core);
    return Tween(core);
}

namespace {
// A tween of a transform property, linked to the transform.
template <class V>
std::shared_ptr<TweenCore> TransformTween(Transform* target, const V& to, float duration,
                                          V (*mix)(const V&, const V&, float), V (*get)(const Transform&),
                                          void (*set)(Transform&, const V&)) {
    auto core = Make<V>(duration, mix);
    core->to = to;
    if (target) {
        // Both lambdas hold a raw pointer. The link set below protects it, as Goto tests the link
        // before Startup and before applying a value.
        core->getter = [target, get] { return get(*target); };
        core->setter = [target, set](const V& v) { set(*target, v); };
    } else {
        // Nothing to move: the tween is killed on its first step.
        core->setter = [](const V&) {};
    }
    core->linked = true;
    core->link = Ref<Object>(target);
    Register(core);
    return core;
}

Vector3 GetScale(const Transform& t) { return t.localScale(); }
void SetScale(Transform& t, const Vector3& v) { t.SetLocalScale(v); }
Vector3 GetLocalPos(const Transform& t) { return t.localPosition(); }
void SetLocalPos(Transform& t, const Vector3& v) { t.SetLocalPosition(v); }
Vector3 GetPos(const Transform& t) { return t.position(); }
void SetPos(Transform& t, const Vector3& v) { t.SetPosition(v); }
Quaternion GetLocalRot(const Transform& t) { return t.localRotation(); }
void SetLocalRot(Transform& t, const Quaternion& q) { t.SetLocalRotation(q); }
Quaternion GetRot(const Transform& t) { return t.rotation(); }
void SetRot(Transform& t, const Quaternion& q) { t.SetRotation(q); }
}  // namespace

Tween Tween::Scale(Transform* target, const Vector3& to, float duration) {
    return Tween(TransformTween<Vector3>(target, to, duration, &MixV, &GetScale, &SetScale));
}
Tween Tween::LocalMove(Transform* target, const Vector3& to, float duration) {
    return Tween(TransformTween<Vector3>(target, to, duration, &MixV, &GetLocalPos, &SetLocalPos));
}
Tween Tween::Move(Transform* target, const Vector3& to, float duration) {
    return Tween(TransformTween<Vector3>(target, to, duration, &MixV, &GetPos, &SetPos));
}
Tween Tween::LocalRotate(Transform* target, const Quaternion& to, float duration) {
    return Tween(TransformTween<Quaternion>(target, glm::normalize(to), duration, &MixQ, &GetLocalRot, &SetLocalRot));
}
// The angles become a single rotation reached by the shortest way: 270 degrees turns 90 the other
// way, and 360 does not turn at all.
Tween Tween::LocalRotate(Transform* target, const Vector3& eulerDegrees, float duration) {
    return LocalRotate(target, Quat::Euler(eulerDegrees), duration);
}
Tween Tween::Rotate(Transform* target, const Quaternion& to, float duration) {
    return Tween(TransformTween<Quaternion>(target, glm::normalize(to), duration, &MixQ, &GetRot, &SetRot));
}
Tween Tween::Rotate(Transform* target, const Vector3& eulerDegrees, float duration) {
    return Rotate(target, Quat::Euler(eulerDegrees), duration);
}

// A tween of zero duration behind a delay: with delay 2, Goto(1.9) returns early and Goto(2)
// completes it and runs the callback.
Tween Tween::DelayedCall(float delay, std::function<void()> callback) {
    auto core = Make<float>(0.0f, &Mix);
    core->setter = [](const float&) {};
    core->delay = std::max(0.0f, delay);
    core->onComplete = std::move(callback);
    Register(core);
    return Tween(core);
}

int Tween::KillAll(const Object* target, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->KillTweensOf(target, complete) : 0;
}

// ------------------------------------------------------------------ sequences

Sequence Sequence::Create() {
    auto core = std::make_shared<SequenceCore>();
    Register(core);
    return Sequence(core);
}

namespace {
// Takes `tween` into the sequence; false (with a warning) when it cannot be.
bool Adopt(SequenceCore* seq, const std::shared_ptr<TweenCore>& tween) {
    if (!seq || !tween) return false;
    // A sequence inside itself would recurse without end, and a tween with two parents would be
    // moved by two clocks.
    if (tween.get() == seq || tween->nested || !tween->active() || tween->started) {
        Log::Warning("Sequence: a tween that is nested, started, finished or the sequence itself cannot be added");
        return false;
    }
    if (tween->loops < 0) Log::Warning("Sequence: an endless tween runs one loop inside a sequence");
    tween->nested = true;
    return true;
}
}  // namespace

// Starts at the current end of the sequence. After a 1 second Append and a 2 second Join, the next
// Append starts at 2.
Sequence& Sequence::Append(const TweenBase& tween) {
    auto* seq = static_cast<SequenceCore*>(core_.get());
    if (Adopt(seq, tween.core_)) seq->Add(seq->duration, tween.core_, nullptr);
    return *this;
}

Sequence& Sequence::Join(const TweenBase& tween) {
    auto* seq = static_cast<SequenceCore*>(core_.get());
    if (Adopt(seq, tween.core_)) seq->Add(seq->lastStart, tween.core_, nullptr);
    return *this;
}

// Also moves lastStart, so a following Join starts together with the inserted tween.
Sequence& Sequence::Insert(float time, const TweenBase& tween) {
    auto* seq = static_cast<SequenceCore*>(core_.get());
    if (Adopt(seq, tween.core_)) seq->Add(std::max(0.0f, time), tween.core_, nullptr);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* seq = static_cast<SequenceCore*>(core_.get())) {
        // A Join after the interval runs during it: with duration 2 and an interval of 1, Join
        // starts at 2 and Append at 3.
        seq->lastStart = seq->duration;
        seq->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* seq = static_cast<SequenceCore*>(core_.get())) seq->Add(seq->duration, nullptr, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    if (auto* seq = static_cast<SequenceCore*>(core_.get())) {
        // Add overwrites lastStart; restoring it keeps a later Join aligned with the item before
        // this callback.
        const float keep = seq->lastStart;
        seq->Add(std::max(0.0f, time), nullptr, std::move(callback));
        seq->lastStart = keep;
    }
    return *this;
}

}  // namespace engine
