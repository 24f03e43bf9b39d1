/*
 * Plays the human's throws by injecting pointer events, one step before each frame. A throw passes
 * through three stages: waiting out a delay once the launcher is armed, pressing at the start of a
 * planned swipe, then moving the pointer over later frames until it is released at the end point.
 */
#include "app/zintaro_sim/ScriptedPlayer.h"

#include "engine/platform/Input.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"

namespace zintaro::sim {

using namespace Korvane::Zintaro;

std::string ScriptedPlayer::NextKind() {
    // Scaled by the total, so the shares needn't add up to 1. With the defaults, 0.7 lies between
    // 0.6 and 0.85 and gives a near miss.
    const double r = rng_.Value() * accuracy_.Total();
    if (r < accuracy_.perfect) return "perfect";
    if (r < accuracy_.perfect + accuracy_.nearMiss) return rng_.Range(0, 2) == 0 ? "near-left" : "near-right";
    return "wild";
}

void ScriptedPlayer::BeforeFrame(float frameSeconds) {
    if (swiping_) {
        elapsed_ += frameSeconds;
        if (elapsed_ >= seconds_) {
            engine::Input::InjectPointer(false, to_);
            swiping_ = false;
        } else {
            engine::Input::InjectPointerMove(from_ + (to_ - from_) * (elapsed_ / seconds_));
        }
        // A swipe under way is finished before the launcher is looked at again.
        return;
    }
    GameManager* game = GameManager::Instance();
    PlayerController* human = game ? game->HumanPlayer() : nullptr;
    auto* launcher = human ? dynamic_cast<PlayerLauncher*>(human->Launcher()) : nullptr;
    if (!launcher || !launcher->IsActive() || launcher->IsSwiping()) {
        // Drops the drawn delay, so the next arming draws a new one and waits it out in full.
        wait_ = -1.0f;
        return;
    }
    if (wait_ < 0.0f) {
        wait_ = delay_.max > delay_.min ? rng_.Range(delay_.min, delay_.max) : delay_.min;
        waited_ = 0.0f;
    }
    if (waited_ < wait_) {
        waited_ += frameSeconds;
        return;
    }
    const auto plan = launcher->PlanSwipe(NextKind());
    // Without a plan the wait stays served, so the next frame tries again with a newly drawn kind.
    if (!plan) return;
    from_ = plan->from;
    to_ = plan->to;
    seconds_ = plan->seconds;
    elapsed_ = 0.0f;
    swiping_ = true;
    wait_ = -1.0f;
    ++throws_;
    engine::Input::InjectPointer(true, from_);
}

}  // namespace zintaro::sim
