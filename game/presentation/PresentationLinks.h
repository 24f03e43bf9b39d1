#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "game/match/MatchLinks.h"

namespace engine {
class GameObject;
}

namespace Korvane::Zintaro {

// The presentation as the match sees it: the characters' animation states,
// the camera's target, final throw and shake, and the bots' names and flags.
// A component of the main scene's managers, handed to the match's links.
class PresentationLinks : public engine::Behaviour,
                          public MatchCamera,
                          public CompetitorAnimation,
                          public BotIdentity {
public:
    void SetCameraTarget(PlayerController& human, bool force) override;
    void FollowFinalThrow(Ball& ball) override;
    void Shake(ShakeType type) override;
    void SetAnimationState(PlayerController& competitor, AnimationStateType state) override;
    std::string RandomName() override;
    void GiveRandomFlag(PlayerController& bot) override;

    // Adds the component to `managers` and hands it to the match links there (if any).
    static PresentationLinks* Install(engine::GameObject& managers);
};

}  // namespace Korvane::Zintaro
