/*
 * Common base of the animation states: Awake caches the hand controller and animator found on the
 * same object, and SetHands passes blend requests on, doing nothing when there is no hand
 * controller.
 */
#include "game/presentation/BaseAnimationState.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "game/presentation/IkController.h"

namespace Korvane::Zintaro {

void BaseAnimationState::Awake() {
    IkController = GetComponent<Korvane::Zintaro::IkController>();
    _animator = GetComponent<engine::Animator>();
}

void BaseAnimationState::ActivateState() { IsActive = true; }
void BaseAnimationState::DeactivateState() { IsActive = false; }

void BaseAnimationState::SetHands(float weight, float lerpTime) {
    if (IkController) IkController->SetIkTargetWeight(weight, lerpTime);
}

}  // namespace Korvane::Zintaro
