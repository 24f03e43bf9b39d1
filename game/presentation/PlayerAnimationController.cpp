/*
 * Keeps at most one state component of the skin object current. Initialize gathers the states, so
 * animationStatesContainer has to be set before it runs, and SetAnimationState then searches the
 * gathered list by type. The state being left is deactivated before the next one is activated.
 */
#include "game/presentation/PlayerAnimationController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/presentation/BaseAnimationState.h"

namespace Korvane::Zintaro {

void PlayerAnimationController::Initialize() {
    // The list is emptied even when there is no container. _currentAnimationState is not reset
    // here, so the next SetAnimationState still deactivates the state that was current.
    _animationStates.clear();
    if (!animationStatesContainer) return;
    for (BaseAnimationState* s : animationStatesContainer->GetComponents<BaseAnimationState>())
        _animationStates.emplace_back(s);
}

void PlayerAnimationController::SetAnimationState(AnimationStateType newState) {
    if (BaseAnimationState* current = _currentAnimationState.get()) current->DeactivateState();
    BaseAnimationState* found = nullptr;
    for (const auto& ref : _animationStates) {
        BaseAnimationState* s = ref.get();
        if (!s || s->AnimationStateType() != newState) continue;
        if (found) {
            // Two states of one type are a set-up fault of the skin; the first one serves.
            engine::Log::Error("PlayerAnimationController on {}: more than one {} state on {}",
                               gameObject()->name(), AnimationStateTypeName(newState),
                               animationStatesContainer ? animationStatesContainer->name() : std::string("?"));
            break;
        }
        found = s;
    }
    // With no match this stores null. The old state has been left by then, so nothing is current
    // until a later call finds a state.
    _currentAnimationState = found;
    if (found) found->ActivateState();
}

}  // namespace Korvane::Zintaro
