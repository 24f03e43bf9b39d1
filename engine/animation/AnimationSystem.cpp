/*
 * Takes the Animators of one world through a frame in three complete passes. The passes share a
 * snapshot of weak references, so an Animator destroyed during the batch reads as null and is
 * skipped.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void AnimationSystem::Animate(float deltaTime) { Animate(deltaTime, Time::unscaledDeltaTime); }

void AnimationSystem::Animate(float deltaTime, float unscaledDeltaTime) {
    // A snapshot: IK receivers and event handlers may enable, disable or
    // destroy Animators while the batch runs.
    batch_.clear();
    for (Animator* a : Animator::EnabledAnimators())
        if (a->gameObject() && a->gameObject()->world() == &world_ && a->controller() && a->isActiveAndEnabled())
            batch_.emplace_back(a);
    for (const auto& ref : batch_)
        if (Animator* a = ref.get(); a && a->isActiveAndEnabled())
            a->Evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime);
    for (const auto& ref : batch_)
        if (Animator* a = ref.get(); a && a->isActiveAndEnabled()) a->RunIKPass();
    // Events collected in the first pass still go out if the Animator was disabled since.
    for (const auto& ref : batch_)
        if (Animator* a = ref.get()) a->DispatchEvents();
    batch_.clear();
}

}  // namespace engine
