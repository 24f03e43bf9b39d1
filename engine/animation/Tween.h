#pragma once
#include <functional>
#include <memory>

#include "engine/animation/Ease.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Transform;
class TweenManager;

enum class LoopType {
    Restart,  // every loop runs from the start value again
    Yoyo,     // every second loop runs back
};

namespace detail {
struct TweenCore;
}

// What every tween and sequence handle offers. Handles are cheap to copy and
// all copies control the same tween; a default-made handle controls nothing.
// A tween runs in the TweenManager that was current when it was made, from the
// next animation phase on, on the game clock unless SetUpdate(true).
class TweenBase {
public:
    bool valid() const { return core_ != nullptr; }
    // Neither completed nor killed.
    bool IsActive() const;
    // Active and not paused (also while it waits out its delay).
    bool IsPlaying() const;
    bool IsComplete() const;
    // Jumps to the end, applies the end value and runs on-update and on-complete
    // once. An endlessly looping tween ends with its current loop.
    void Complete();
    // Stops where it is; with `complete`, Complete() first.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    // Seconds of one loop, without the delay.
    float Duration() const;
    // Seconds run since it was started, delay included.
    float Elapsed() const;

protected:
    void SetEaseImpl(Ease ease);
    void SetDelayImpl(float seconds);
    void SetLoopsImpl(int loops, LoopType type);
    void OnUpdateImpl(std::function<void()> callback);
    void OnCompleteImpl(std::function<void()> callback);
    void SetUpdateImpl(bool realtime);
    void SetLinkImpl(const Object* target);

    friend class Sequence;
    std::shared_ptr<detail::TweenCore> core_;
};

// The fluent settings, returning the handle's own type.
template <class Self>
class TweenSettings : public TweenBase {
public:
    // OutQuad unless set (Linear for sequences).
    Self& SetEase(Ease ease) { SetEaseImpl(ease); return self(); }
    Self& SetDelay(float seconds) { SetDelayImpl(seconds); return self(); }
    // loops: how many times it runs; -1 for ever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) { SetLoopsImpl(loops, type); return self(); }
    Self& OnUpdate(std::function<void()> callback) { OnUpdateImpl(std::move(callback)); return self(); }
    Self& OnComplete(std::function<void()> callback) { OnCompleteImpl(std::move(callback)); return self(); }
    // true: runs on real time, ignoring the game's time scale.
    Self& SetUpdate(bool realtime) { SetUpdateImpl(realtime); return self(); }
    // Kills the tween (without completing it) once `target` is destroyed.
    Self& SetLink(const Object* target) { SetLinkImpl(target); return self(); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// A value animated from where it is when the tween starts (after its delay)
// to an end value. Tweens of an object are linked to it: destroying the object
// kills them safely.
//   Tween::Scale(transform, Vector3(1.2f), 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
class Tween : public TweenSettings<Tween> {
public:
    Tween() = default;

    // A float read with `getter` at the start and written with `setter`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static Tween Float(float from, float to, float duration, std::function<void(float)> setter);
    static Tween Scale(Transform* target, const Vector3& to, float duration);
    static Tween Scale(Transform* target, float to, float duration) { return Scale(target, Vector3(to), duration); }
    static Tween LocalMove(Transform* target, const Vector3& to, float duration);
    static Tween Move(Transform* target, const Vector3& to, float duration);  // world position
    // Rotations take the shortest way; Euler angles in degrees.
    static Tween LocalRotate(Transform* target, const Quaternion& to, float duration);
    static Tween LocalRotate(Transform* target, const Vector3& eulerDegrees, float duration);
    static Tween Rotate(Transform* target, const Quaternion& to, float duration);  // world rotation
    static Tween Rotate(Transform* target, const Vector3& eulerDegrees, float duration);
    // The fill amount of an image: anything with a public float `fillAmount`,
    // or with fillAmount() and SetFillAmount(float).
    template <class T>
    static Tween FillAmount(T* target, float to, float duration) {
        if constexpr (requires { target->SetFillAmount(0.0f); }) {
            return To([target] { return target->fillAmount(); }, [target](float v) { target->SetFillAmount(v); },
                      to, duration)
                .SetLink(target);
        } else {
            return To([target] { return target->fillAmount; }, [target](float v) { target->fillAmount = v; }, to,
                      duration)
                .SetLink(target);
        }
    }
    // Calls `callback` after `delay` seconds.
    static Tween DelayedCall(float delay, std::function<void()> callback);

    // Kills the tweens linked to `target` in the current manager; the number killed.
    static int KillAll(const Object* target, bool complete = false);

private:
    explicit Tween(std::shared_ptr<detail::TweenCore> core) { core_ = std::move(core); }
};

// Tweens and callbacks laid out on one timeline. A tween given to a sequence
// belongs to it from then on (its own time scale setting is ignored); nested
// tweens read their start values when the sequence reaches them. Loops of a
// sequence restart it (Yoyo is taken as Restart).
class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;
    static Sequence Create();

    // At the current end of the timeline.
    Sequence& Append(const TweenBase& tween);
    // Together with the last appended, joined or inserted item.
    Sequence& Join(const TweenBase& tween);
    // At `time` seconds from the start of the sequence.
    Sequence& Insert(float time, const TweenBase& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);

private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) { core_ = std::move(core); }
};

}  // namespace engine
