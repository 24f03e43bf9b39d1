#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"

namespace engine {

// One pointer event as the UI routes it; positions in screen pixels.
struct PointerEvent {
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    Vector2 delta{0.0f};  // since the previous event of this press
};

// What a UI component does with the pointer. The router gives a press to the
// nearest handler at or above the top-most graphic hit, and a drag to the
// nearest handler there that wants drags (a scroller under a button).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual bool WantsDrag() const { return false; }
    virtual float DragThreshold() const { return 12.0f; }  // pixels the pointer moves before a drag starts
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    // Focus is lost when a press lands elsewhere.
    virtual void OnDeselect() {}
};

// A control the player presses: interactable state and a colour tint on its target graphic.
class Selectable : public Behaviour, public PointerHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable itself and within every group above it.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    void Awake() override;
    void LateUpdate() override;  // applies the tint
    void OnDisable() override;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;

protected:
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    // Raised by a click (press and release over the button) while it is interactable.
    Event<> onClick;
    // Raised when the pointer goes down on the button while it is interactable.
    Event<> onPress;
    // Raised after any button's click, with that button: for what every
    // button does alike (its sound).
    static inline Event<Button&> onAnyClick;
    // The name of the handler its click is bound to in a layout ("OnButtonShop");
    // scripts press a button by it.
    std::string handlerName;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    // What a click does, for scripted presses.
    void Press();
};

}  // namespace engine
