#pragma once
#include <functional>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/match/Ball.h"

namespace Korvane::Zintaro {

class PlayerController;

// Puts a ball into the competitor's hand and launches it. The flight itself
// is left to the physics; a throw is a launch velocity.
class BaseLauncher : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> spawnPoint;  // the hand; a ball in hand is its child
    BallPrefab ballPrefab;                      // chosen at the first throw when empty

    Ball* CurrentBall() const { return _currentBall.get(); }
    PlayerController* playerController() const { return _playerController.get(); }

    void Awake() override;
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    // `onBallThrowed` is called when the ball leaves the hand; `onThrowResult`
    // is handed to the ball, which calls it once.
    virtual void ThrowBall(std::function<void()> onBallThrowed, std::function<void(ThrowResultData)> onThrowResult);
    // Removes a ball still in hand and forgets both callbacks.
    virtual void Reset();

    // `kind` names the human's throw in the event log ("perfect", "near-left", ...).
    void LaunchCurrentBall(const engine::Vector3& velocity, engine::Transform* target, PlayerController* owner,
                           std::string_view kind = {});
    // True while a ball waits in the hand.
    bool HoldsBall() const { return _currentBall && _currentBall->State() == BallState::InHand; }

protected:
    engine::Ref<Ball> _currentBall;
    engine::Ref<PlayerController> _playerController;
    std::function<void()> _onBallThrowed;
    std::function<void(ThrowResultData)> _onThrowResult;
};

}  // namespace Korvane::Zintaro
