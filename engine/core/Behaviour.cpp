/*
 * Forwards component and behaviour calls to the owning GameObject and its World, which runs the
 * coroutines and the enable and disable steps. Named message handlers are kept in the behaviour
 * itself. Coroutine calls need an attached behaviour, as they reach the World through its object.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before waking, only the flag changes; the World is not told.
    if (!awoken_ || !gameObject()) return;
    World& world = *gameObject()->world_;
    if (enabled && gameObject()->activeInHierarchy()) {
        world.EnableBehaviour(this);
    } else if (!enabled) {
        world.DisableBehaviour(this);
    }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    return gameObject()->world_->StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (handle) gameObject()->world_->StopRoutine(handle.id);
}

void Behaviour::StopAllCoroutines() { gameObject()->world_->StopRoutinesOf(this); }

void Behaviour::RegisterMessage(std::string name, std::function<void()> handler) {
    messages_.emplace_back(std::move(name), std::move(handler));
}

bool Behaviour::ReceiveMessage(std::string_view name) {
    bool handled = false;
    // By index: a handler may register more handlers.
    for (size_t i = 0; i < messages_.size(); ++i) {
        if (messages_[i].first == name) {
            // A copy, because a handler that registers another may reallocate `messages_` and
            // destroy the function being run. Handlers added under this name meanwhile also run in
            // this call.
            auto handler = messages_[i].second;
            handler();
            handled = true;
        }
    }
    return handled;
}

}  // namespace engine
