/*
 * Carries the player's name between its stored value and the input field on the same object. Awake
 * fills the field before it subscribes to the language, select and end-edit events, and OnDestroy
 * takes the same subscriptions back. Selecting the field switches the launcher off; ending the
 * edit stores the text and switches the launcher on again.
 */
#include "game/ui/screens/ChangeNameFx.h"

#include "engine/publisher/Pellmark.h"
#include "engine/platform/Localization.h"
#include "engine/ui/UiLayout.h"
#include "game/match/PlayerLauncher.h"

namespace Korvane::Zintaro {

void ChangeNameFx::Awake() {
    _input = GetComponent<ChangeNameInputField>();
    if (!_input) return;
    ShowStoredName();
    engine::Localization::onLanguageChanged.Subscribe(this, &ChangeNameFx::OnLanguageChanged);
    _input->onEndEdit.Subscribe(this, &ChangeNameFx::OnEndEdit);
    _input->onSelect.Subscribe(this, &ChangeNameFx::OnSelect);
}

void ChangeNameFx::ShowStoredName() {
    // The name the game starts with is the word "you", shown in the player's language.
    const std::string name = StoredKeys::Get(StoredKeys::PLAYER_NAME);
    _input->SetTextWithoutNotify(name == StoredKeys::PLAYER_NAME.defaultValue ? engine::LocalizedText::Translate(YOU_TEXT)
                                                                                : name);
}

void ChangeNameFx::OnLanguageChanged(const std::string&) {
    // A change of language during an edit leaves the field alone, since refilling it from the
    // stored name would wipe what the player has typed so far.
    if (_input && !_input->isFocused()) ShowStoredName();
}

void ChangeNameFx::OnDestroy() {
    // Without a field Awake returned before subscribing, so there is nothing to take back.
    if (!_input) return;
    engine::Localization::onLanguageChanged.Unsubscribe(this, &ChangeNameFx::OnLanguageChanged);
    _input->onSelect.Unsubscribe(this, &ChangeNameFx::OnSelect);
    _input->onEndEdit.Unsubscribe(this, &ChangeNameFx::OnEndEdit);
}

void ChangeNameFx::OnSelect() {
    if (!playerLaunccher) return;
    playerLaunccher->ResetSwipe();
    playerLaunccher->SetEnabled(false);
}

void ChangeNameFx::OnEndEdit(const std::string& newValue) {
    // Left as the shown "you", the name stays the default and follows the language.
    const bool untouched = newValue == engine::LocalizedText::Translate(YOU_TEXT);
    StoredKeys::Set(StoredKeys::PLAYER_NAME, untouched ? std::string(StoredKeys::PLAYER_NAME.defaultValue) : newValue);
    if (playerLaunccher) playerLaunccher->SetEnabled(true);
    // Compared with the text as typed, after it has been stored like any other name.
    if (newValue == cohortDebugCode) engine::publisher::Pellmark::ShowCohortDebugMenu();
}

}  // namespace Korvane::Zintaro
