/*
 * Connects the match and the frame loop to the publisher services: Awake subscribes to the match
 * events, Start shows the banner and asks about consent, Update passes on the elapsed time, and
 * quitting shuts the services down. These steps run only for the registered singleton, so a
 * duplicate neither reports a match twice nor speeds up the countdowns.
 */
#include "game/services/PellmarkProxy.h"

#include "engine/core/Time.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

void PellmarkProxy::Awake() {
    Singleton<PellmarkProxy>::Awake();
    if (!IsRegisteredInstance()) return;
    _subscriptions.push_back(GameManager::onGameStarted.SubscribeScoped(this, &PellmarkProxy::OnGameStarted));
    _subscriptions.push_back(GameManager::onGameFinished.SubscribeScoped(this, &PellmarkProxy::OnGameFinished));
}

void PellmarkProxy::Start() {
    if (!IsRegisteredInstance()) return;
    Pellmark::ShowBanner();
    // The answer may come after this object is gone, so the callback tests a Ref instead of using
    // a bare this.
    engine::Ref<PellmarkProxy> self(this);
    Pellmark::RequestGdprApplicability([self](bool applies) {
        if (self) self->OnGdprApplicability(applies);
    });
}

void PellmarkProxy::OnGdprApplicability(bool applies) {
    if (gdprButton) gdprButton->SetActive(applies);
}

void PellmarkProxy::Update() {
    if (IsRegisteredInstance()) Pellmark::Update(engine::Time::unscaledDeltaTime);
}

void PellmarkProxy::OnApplicationQuit() {
    if (IsRegisteredInstance()) Pellmark::Shutdown();
}

void PellmarkProxy::OnGameStarted() { Pellmark::OnGameStarted(); }

void PellmarkProxy::OnGameFinished(PlayerController* winner) {
    // A null winner counts as not completed. The score sent is the stored global level id, not
    // points from the match.
    const bool levelComplete = winner && winner->Type == PlayerType::User;
    const auto score = static_cast<float>(StoredKeys::Get(StoredKeys::CURRENT_GLOBAL_LEVEL_ID));
    Pellmark::OnGameFinished(levelComplete, score);
}

}  // namespace Korvane::Zintaro
