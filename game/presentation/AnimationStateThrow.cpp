/*
 * Starts the throw on the rig and the body together, then lets a coroutine release the hands after
 * a delay. _disableIk holds that coroutine, so that activating again or deactivating can cancel a
 * release still pending.
 */
#include "game/presentation/AnimationStateThrow.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace Korvane::Zintaro {

void AnimationStateThrow::ActivateState() {
    BaseAnimationState::ActivateState();
    SetHands(HAND_WEIGHT, HAND_RATE);
    if (throwAnimator) throwAnimator->Play(RIG_STATE, 0, 0.0f);
    // 1 or 2 with equal chance (the upper bound is excluded).
    const int jump = engine::Random::Range(1, 3);
    if (_animator) _animator->SetTrigger(std::string(JUMP_TRIGGER_PREFIX) + std::to_string(jump));
    if (_disableIk) StopCoroutine(_disableIk);
    _disableIk = StartCoroutine(DisableIkLater());
}

void AnimationStateThrow::DeactivateState() {
    BaseAnimationState::DeactivateState();
    if (_disableIk) StopCoroutine(_disableIk);
    _disableIk = {};
    if (_animator) {
        // Either trigger may have been set and not yet used; left set, it could start a jump after
        // this state has ended.
        _animator->ResetTrigger("Jump_1");
        _animator->ResetTrigger("Jump_2");
    }
}

void AnimationStateThrow::DisableIk() { SetHands(0.0f, RELEASED_HAND_RATE); }

bool AnimationStateThrow::DisableIkPending() const {
    const engine::World* world = engine::World::CurrentOrNull();
    return _disableIk && world && world->IsRoutineRunning(_disableIk.id);
}

engine::Routine AnimationStateThrow::DisableIkLater() {
    co_await engine::WaitForSeconds(RELEASE_DELAY);
    // The routine is about to end, so its handle is dropped and DisableIkPending turns false.
    _disableIk = {};
    DisableIk();
}

}  // namespace Korvane::Zintaro
