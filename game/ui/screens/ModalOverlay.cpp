/*
 * Opens and closes a window in two steps: Open and Close switch _open and the launcher at once,
 * then play a clip, and the OnShowed or OnHided message finishes the job. Without an animator the
 * finishing step is called directly.
 */
#include "game/ui/screens/ModalOverlay.h"

#include "engine/automation/EventLog.h"
#include "engine/core/GameObject.h"
#include "game/match/PlayerLauncher.h"

namespace Korvane::Zintaro {

void ModalOverlay::Awake() {
    _animator = GetComponent<engine::Animator>();
    RegisterMessage("OnShowed", [this] { OnShowed(); });
    RegisterMessage("OnHided", [this] { OnHided(); });
}

void ModalOverlay::Open() {
    if (_open) return;
    _open = true;
    if (playerLaunccher) {
        _launcherWasEnabled = playerLaunccher->enabled();
        playerLaunccher->ResetSwipe();
        playerLaunccher->SetEnabled(false);
    }
    OnOpened();
    gameObject()->SetActive(true);  // wakes the overlay on its first opening
    // Tested only after SetActive, because Awake fills _animator.
    if (!_animator) {
        OnShowed();
        return;
    }
    _animator->Play(APPEAR_STATE, 0, 0.0f);
}

void ModalOverlay::Close() {
    if (!_open) return;
    _open = false;
    if (playerLaunccher && _launcherWasEnabled) playerLaunccher->SetEnabled(true);
    engine::EventLog::Record("popup", {{"type", Name()}, {"action", "closed"}});
    OnClosed();
    if (!_animator) {
        OnHided();
        return;
    }
    _animator->Play(HIDE_STATE, 0, 0.0f);
}

void ModalOverlay::OnShowed() {
    if (_open) engine::EventLog::Record("popup", {{"type", Name()}, {"action", "open"}});
}

void ModalOverlay::OnHided() {
    // A window reopened while its hide clip still plays has _open true again, so a late message
    // leaves it on screen.
    if (!_open) gameObject()->SetActive(false);
}

}  // namespace Korvane::Zintaro
