#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/publisher/Pellmark.h"
#include "game/common/Singleton.h"

namespace Korvane::Zintaro {

// The game reaches the publisher services through these static operations.
using Pellmark = engine::publisher::Pellmark;

class PlayerController;

// Forwards the match's start and end to the publisher services, shows the
// banner, and shows the consent-settings button only where consent rules
// apply. It also moves the services on once a frame (countdowns, callbacks).
class PellmarkProxy : public Singleton<PellmarkProxy> {
public:
    // The consent-settings button of the settings screen.
    engine::Ref<engine::GameObject> gdprButton;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Ends an advert still showing (its completion runs with false) before the
    // scene goes.
    void OnApplicationQuit() override;

    void OnGameStarted();
    void OnGameFinished(PlayerController* winner);

private:
    void OnGdprApplicability(bool applies);
    std::vector<engine::Subscription> _subscriptions;  // to the match's start and end
};

}  // namespace Korvane::Zintaro
