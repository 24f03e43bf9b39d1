#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/common/ThrowResult.h"
#include "game/levels/Obstacle.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

namespace Korvane::Zintaro {

class PlayerController;

// The hoop board shared by every world. The stage's board animation plays on
// the visible board and, in step, on an invisible ghost board that aiming
// moves ahead in time: `target` rides on the ghost, `visualTarget` on the
// visible board.
class LevelBoard : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> mainAnimator;
    engine::Ref<engine::Animator> ghostAnimator;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> visualTarget;
    // Index 0 serves swipes that turn left of the direction to the hoop, 1 those that turn right.
    std::vector<engine::Ref<engine::Transform>> alternativeTargets;
    engine::Ref<engine::Transform> obstacleContainer;
    // Set up with the scene: the net with the triggers "Burn" and "Restart",
    // and the gem burst of bonus levels.
    engine::Ref<engine::Animator> netAnimator;
    engine::Ref<engine::ParticleSystem> bonusGemParticle;

    bool burntInCurrentLevel = false;
    Obstacle* CurrentObstacle() const { return _currentObstacle.get(); }

    void InitializeLevel(const std::string& obstacleAnimationName, const std::string& boardAnimationName,
                         const ObstaclePrefab& obstacle);
    void PlayAnimation(const std::string& animationName, const std::string& boardAnimationName);

    void Awake() override;
    void OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result);

private:
    engine::Subscription _onPlayerFinishedHisTurn;
    engine::Ref<Obstacle> _currentObstacle;
};

}  // namespace Korvane::Zintaro
