#pragma once
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/match/BaseLauncher.h"

namespace Korvane::Zintaro {

// Throws for a bot after a random delay, at an aim point chosen by its
// difficulty. Before the human's first launch of a match it holds its ball;
// each launch of the human's ball restarts the delay of a bot still holding one.
class BotLauncher : public BaseLauncher {
public:
    bool WaitingToThrow() const { return _waitingToThrow; }

    void Initialize() override;
    void Deinitialize() override;
    void ThrowBall(std::function<void()> onBallThrowed, std::function<void(ThrowResultData)> onThrowResult) override;
    void Reset() override;
    void OnPlayerLaunchedBall();

private:
    engine::Routine LaunchProjectileAsBoot(float cooldown);
    void Restart(float cooldown);

    bool _waitingToThrow = true;
    engine::Subscription _onPlayerLaunchedBall;  // while the bot plays a match
    engine::RoutineHandle _routine;
};

}  // namespace Korvane::Zintaro
