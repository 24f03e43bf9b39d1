#pragma once
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// A single line of editable text. A click focuses it and opens text input
// (with IME composition); Return, Escape or a press elsewhere ends the edit.
class InputField : public Selectable {
public:
    Text* textComponent = nullptr;
    // The colour of the text while it is all selected (when the field takes the focus).
    Color selectionColor{0.35f, 0.65f, 1.0f, 1.0f};
    Graphic* placeholder = nullptr;  // shown while the text is empty and the field is not focused
    int characterLimit = 0;          // in code points; 0 = none

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    // Called when the field gains focus.
    Event<> onSelect;

    const std::string& text() const { return text_; }
    // Sets the text without raising events.
    void SetTextWithoutNotify(std::string text);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(const PointerEvent&) override;
    void OnDeselect() override { DeactivateInputField(); }
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Append(const std::string& utf8);
    void Backspace();
    void Refresh();
    std::string text_;
    bool focused_ = false;
    // Set when the edit begins, cleared at the end of the frame: the Return
    // that began it (from the keyboard focus) must not end it in that frame.
    bool justActivated_ = false;
    // Set when the field takes the focus: the whole text is selected, so the
    // first character typed replaces it and the first backspace clears it.
    bool allSelected_ = false;
    bool tinted_ = false;
    Color ownColor_ = Color::White();
};

}  // namespace engine
