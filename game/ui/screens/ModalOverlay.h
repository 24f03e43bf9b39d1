#pragma once
#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Korvane::Zintaro {

class PlayerLauncher;

// A window over the current screen that takes every press until it closes:
// its backdrop covers the whole window, so no swipe starts under it, and the
// player's launcher is held off while it shows (and left as it was after).
// It appears with its "Appear" clip and leaves with "Hide". It is logged as
// {"event":"popup","type":<Name()>,"action":"open"} once it has appeared, so a
// script can press its buttons then, and with "action":"closed" as it closes.
class ModalOverlay : public engine::Behaviour {
public:
    static constexpr const char* APPEAR_STATE = "Appear";
    static constexpr const char* HIDE_STATE = "Hide";

    engine::Ref<PlayerLauncher> playerLaunccher;

    void Awake() override;
    // Opening an open overlay, or closing a closed one, does nothing.
    void Open();
    void Close();
    bool IsOpen() const { return _open; }

protected:
    virtual const char* Name() const = 0;
    virtual void OnOpened() {}
    virtual void OnClosed() {}

private:
    void OnShowed();
    void OnHided();

    bool _open = false;
    bool _launcherWasEnabled = false;
    engine::Animator* _animator = nullptr;
};

}  // namespace Korvane::Zintaro
