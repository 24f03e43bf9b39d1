#pragma once
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace engine {

// Runs the Animators of one World in the frame's animation phase: every
// enabled Animator on an active object is evaluated (on the game clock, or in
// real time for UnscaledTime ones), then every IK pass runs, then the
// animation events are called, in the order the Animators were enabled.
class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(World& world) : world_(world) {}
    void Animate(float deltaTime) override;
    // The same with both clocks given (tests, tools).
    void Animate(float deltaTime, float unscaledDeltaTime);

private:
    World& world_;
    std::vector<Ref<Animator>> batch_;
};

}  // namespace engine
