#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class Object;
namespace detail {
struct TweenCore;
}

// Runs the tweens made while it is current, in the frame's animation phase.
// Constructing one makes it current; destroying it kills its tweens and
// restores the one before.
class TweenManager : public EngineSystem {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager* Current();
    // The current manager's durationScale, 1 without a manager.
    static float CurrentDurationScale();

    // The share of their set time that this manager's tweens take (delays
    // too): below 1 they run faster. The interface's transitions read it as
    // well, so one factor shortens every animated step of the screens.
    float durationScale = 1.0f;

    void Animate(float deltaTime) override;
    // One step with both clocks given: game-clock tweens advance by
    // `deltaTime`, real-time ones by `unscaledDeltaTime`.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Kills the tweens linked to `target`; the number killed.
    int KillTweensOf(const Object* target, bool complete = false);
    void KillAll(bool complete = false);
    // Tweens still running or waiting (those killed or completed since the last step excluded).
    size_t activeCount() const;

    void Add(std::shared_ptr<detail::TweenCore> tween);

private:
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    TweenManager* previous_ = nullptr;
};

}  // namespace engine
