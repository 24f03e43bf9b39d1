/*
 * Turns pointer events into a pressed flag, a tint and button events: the flag is set only while
 * the control is interactable, and LateUpdate turns it into a colour, with disabled winning over
 * pressed.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupState::For(gameObject()).interactable;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::LateUpdate() {
    if (!targetGraphic) return;
    targetGraphic->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Selectable::OnDisable() { pressed_ = false; }

void Selectable::OnPointerDown(const PointerEvent&) {
    if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Button::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) onPress.Raise();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    onClick.Raise();
    onAnyClick.Raise(*this);
}

// Raises onPress as well, because a scripted press has no pointer-down before it that would have
// done so.
void Button::Press() {
    if (!IsInteractable()) return;
    onPress.Raise();
    onClick.Raise();
    onAnyClick.Raise(*this);
}

}  // namespace engine
