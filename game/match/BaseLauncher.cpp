/*
 * Shared half of the human's and the bot's throw. ThrowBall stores the two callbacks and builds a
 * ball as a child of the hand; LaunchCurrentBall later gives that ball its velocity and the result
 * callback. The ball stays current after leaving the hand, so HoldsBall checks its state and not
 * just its presence.
 */
#include "game/match/BaseLauncher.h"

#include "engine/automation/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/match/PlayerController.h"

namespace Korvane::Zintaro {

void BaseLauncher::Awake() { _playerController = GetComponent<PlayerController>(); }

void BaseLauncher::ThrowBall(std::function<void()> onBallThrowed, std::function<void(ThrowResultData)> onThrowResult) {
    _onBallThrowed = std::move(onBallThrowed);
    _onThrowResult = std::move(onThrowResult);
    // A ball still in hand (a match set up again without a reset) would stay
    // in the hand for ever and knock every ball thrown from it.
    if (HoldsBall()) engine::Destroy(_currentBall->gameObject());
    _currentBall = nullptr;
    // Without a template no ball is made, and a later LaunchCurrentBall does nothing.
    if (!ballPrefab) return;
    engine::Transform* hand = spawnPoint ? spawnPoint.get() : transform();
    _currentBall = engine::Instantiate(ballPrefab, hand->position(), hand->rotation(), hand);
    // The fever level is fixed from the owner's count here, while the ball is in hand.
    if (_currentBall && _playerController) _currentBall->SetFeverOnThrow(_playerController->FeverCount());
}

void BaseLauncher::Reset() {
    if (!_currentBall) return;
    if (_currentBall->State() == BallState::InHand) {
        engine::Destroy(_currentBall->gameObject());
        _currentBall = nullptr;
    }
    // A launched ball has its own copy of the result callback, so clearing this one does not
    // silence it.
    _onBallThrowed = nullptr;
    _onThrowResult = nullptr;
}

void BaseLauncher::LaunchCurrentBall(const engine::Vector3& velocity, engine::Transform* target, PlayerController* owner,
                                     std::string_view kind) {
    if (!_currentBall) return;
    _currentBall->Launch(velocity, target, _onThrowResult, owner);
    engine::EventLog::Fields fields{{"player", std::string(PlayerTypeName(owner ? owner->Type : PlayerType::User))}};
    if (!kind.empty()) fields["kind"] = std::string(kind);
    engine::EventLog::Record("ballLaunched", std::move(fields));
    // Called after Launch, so the listener already finds the ball in the air.
    if (_onBallThrowed) _onBallThrowed();
}

}  // namespace Korvane::Zintaro
