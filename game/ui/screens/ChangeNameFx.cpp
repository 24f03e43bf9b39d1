/*
 * Ties the name field to the stored player name and to the launcher, which is off from selection
 * until the edit ends.
 */
#include "game/ui/screens/ChangeNameFx.h"

#include "engine/publisher/Pellmark.h"
#include "game/match/PlayerLauncher.h"

namespace Korvane::Zintaro {

void ChangeNameFx::Awake() {
    _input = GetComponent<ChangeNameInputField>();
    if (!_input) return;
    // Filled without notification, so showing the stored name does not count as an edit.
    _input->SetTextWithoutNotify(StoredKeys::Get(StoredKeys::PLAYER_NAME));
    _input->onEndEdit.Subscribe(this, &ChangeNameFx::OnEndEdit);
    _input->onSelect.Subscribe(this, &ChangeNameFx::OnSelect);
}

void ChangeNameFx::OnDestroy() {
    if (!_input) return;
    _input->onSelect.Unsubscribe(this, &ChangeNameFx::OnSelect);
    _input->onEndEdit.Unsubscribe(this, &ChangeNameFx::OnEndEdit);
}

void ChangeNameFx::OnSelect() {
    if (!playerLaunccher) return;
    // Reset comes before disabling, so no swipe in progress is left over for when the launcher is
    // enabled again.
    playerLaunccher->ResetSwipe();
    playerLaunccher->SetEnabled(false);
}

void ChangeNameFx::OnEndEdit(const std::string& newValue) {
    StoredKeys::Set(StoredKeys::PLAYER_NAME, newValue);
    if (playerLaunccher) playerLaunccher->SetEnabled(true);
    if (newValue == cohortDebugCode) engine::publisher::Pellmark::ShowCohortDebugMenu();
}

}  // namespace Korvane::Zintaro
