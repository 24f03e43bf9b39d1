/*
 * Ties a slot's decorations to its enabled state, and lets edit mode switch them together with the
 * debug icons.
 */
#include "game/match/PlayerSlot.h"

#include "engine/core/GameObject.h"

namespace Korvane::Zintaro {

void PlayerSlot::ShowDecorations(bool shown) {
    for (auto& d : deco)
        if (d) d->SetActive(shown);
}

void PlayerSlot::OnEnable() { ShowDecorations(true); }
void PlayerSlot::OnDisable() { ShowDecorations(false); }

void PlayerSlot::EnableEditMode() {
    ShowDecorations(true);
    for (auto& icon : debugIcons)
        if (icon) icon->SetActive(true);
}

// Hides the decorations as well, even on an enabled slot; the next OnEnable shows them again.
void PlayerSlot::DisableEditMode() {
    ShowDecorations(false);
    for (auto& icon : debugIcons)
        if (icon) icon->SetActive(false);
}

void PlayerSlot::RefteshEditMode(int layerId) { slotId = std::to_string(layerId); }

}  // namespace Korvane::Zintaro
