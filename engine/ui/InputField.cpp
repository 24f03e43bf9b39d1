/*
 * Edits one line of UTF-8 text while the field has the focus. Activation starts the platform's
 * text input, Update feeds typed characters and keys into `text_`, and LateUpdate rebuilds the
 * visible string, so edits raise their events before the label shows them. Update has to run
 * before LateUpdate in a frame, because the latter clears the mark that protects a new edit from
 * its own Return.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"

namespace engine {

namespace {
// Counts the bytes that aren't UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = std::move(text);
    Refresh();
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    justActivated_ = true;
    allSelected_ = !text_.empty();
    Input::StartTextInput();
    onSelect.Raise();
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    allSelected_ = false;
    Input::StopTextInput();
    // The edit is fully closed before the event goes out, so a handler that calls this again
    // returns at once, and one may start a new edit.
    Refresh();
    onEndEdit.Raise(text_);
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Disabling ends the edit without raising onEndEdit.
    if (focused_) {
        focused_ = false;
        Input::StopTextInput();
    }
}

void InputField::Append(const std::string& utf8) {
    std::string add;
    for (unsigned char c : utf8)
        if (c >= 0x20 && c != 0x7F) add.push_back(static_cast<char>(c));  // no control characters
    if (add.empty()) return;
    if (allSelected_) {
        allSelected_ = false;
        text_.clear();
    }
    if (characterLimit > 0) {
        // Cut at the limit on a code-point boundary.
        size_t room = static_cast<size_t>(characterLimit) - std::min(static_cast<size_t>(characterLimit), CodePoints(text_));
        size_t i = 0;
        // Each pass takes one whole character. With limit 5 and "abcd" present, adding "éx" has
        // room for one, so i stops at 2 bytes and only "é" is added.
        while (i < add.size() && room > 0) {
            size_t len = 1;
            while (i + len < add.size() && (static_cast<unsigned char>(add[i + len]) & 0xC0) == 0x80) ++len;
            i += len;
            --room;
        }
        add.resize(i);
        if (add.empty()) return;
    }
    text_ += add;
    onValueChanged.Raise(text_);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    if (allSelected_) {
        allSelected_ = false;
        text_.clear();
        onValueChanged.Raise(text_);
        return;
    }
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    // Cuts from the last character's lead byte to the end: "aé" is three bytes, i steps from 2 to
    // 1, and "a" remains.
    text_.erase(i);
    onValueChanged.Raise(text_);
}

void InputField::Update() {
    if (!focused_) return;
    if (!Input::inputString().empty()) Append(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (justActivated_) return;
    // Checked after typing, so characters arriving in the same frame are part of the text passed
    // to onEndEdit.
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    justActivated_ = false;
    if (focused_) Refresh();
}

void InputField::Refresh() {
    if (placeholder) placeholder->gameObject()->SetActive(text_.empty() && !focused_);
    if (!textComponent) return;
    std::string shown = text_;
    // A selected text shows in the selection colour until the first key replaces or clears it.
    if (allSelected_ && focused_) {
        // The colour is saved just once per selection; saving it on a later refresh would store
        // the selection colour as the field's own.
        if (!tinted_) {
            ownColor_ = textComponent->color;
            tinted_ = true;
        }
        textComponent->color = selectionColor;
    } else if (tinted_) {
        textComponent->color = ownColor_;
        tinted_ = false;
    }
    if (focused_ && !allSelected_) {
        shown += Input::compositionString();
        // The caret blinks twice a second, on real time.
        if (std::fmod(Time::unscaledTime, 1.0) < 0.5) shown += "|";
    }
    textComponent->text = shown;
}

}  // namespace engine
