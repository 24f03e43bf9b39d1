#pragma once
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/common/Singleton.h"
#include "game/common/ThrowResult.h"

namespace engine {
class Animator;
class ParticleSystem;
class Texture;
}  // namespace engine

namespace Korvane::Zintaro {

class PlayerController;

// The small effects around scores and wins: the board's reaction to every
// basket, confetti, a camera jolt and a strong haptic tick for the human's
// baskets, the celebration of a won match, and the flags the bots carry.
class FxManager : public Singleton<FxManager> {
public:
    static constexpr const char* BOARD_HIT_STATE = "Hit";
    static constexpr const char* NET_STATE = "Throw";

    std::vector<engine::Ref<engine::ParticleSystem>> onLevelDoneFx;
    engine::Ref<engine::Animator> boardHitAnimator;
    engine::Ref<engine::Animator> boardNetAnimator;
    engine::Ref<engine::Animator> boardHighLightAnimator;
    engine::Ref<engine::ParticleSystem> boardScoreConfetti;
    std::vector<std::shared_ptr<engine::Texture>> flags;

    // A flag drawn uniformly from `flags`; none when there are none.
    std::shared_ptr<engine::Texture> GetFlag() const;

    void OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result);
    void OnGameFinished(PlayerController* winner);
    void OnGameCanceled();

    void Awake() override;

private:
    std::vector<engine::Subscription> _subscriptions;  // to the match's events, for the manager's life
};

}  // namespace Korvane::Zintaro
