/*
 * Runs the reveal as a coroutine: Show raises the blocker and stores the callback, and Animate
 * lights the highlights, calls back, then clears up and plays the effect. With three highlights
 * they light at about 0.1, 0.2 and 0.3 seconds, and the callback runs at about 0.6.
 */
#include "game/presentation/RandomUnlockAnimation.h"

#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "game/match/MatchLinks.h"

namespace Korvane::Zintaro {

void RandomUnlockAnimation::Show(std::function<void()> callback) {
    if (block) block->SetEnabled(true);
    _callback = std::move(callback);
    if (_run) StopCoroutine(_run);
    _run = StartCoroutine(Animate());
}

void RandomUnlockAnimation::Hide() {
    if (block) block->SetEnabled(false);
    HideHighlights();
}

bool RandomUnlockAnimation::Running() const {
    const engine::World* world = engine::World::CurrentOrNull();
    // A set handle alone is not enough, as the routine may have ended without clearing it, so the
    // world is asked as well.
    return _run && world && world->IsRoutineRunning(_run.id);
}

void RandomUnlockAnimation::HideHighlights() {
    for (const auto& o : highlightObjects)
        if (o) o->SetActive(false);
}

engine::Routine RandomUnlockAnimation::Animate() {
    for (size_t i = 0; i < highlightObjects.size(); ++i) {
        // The tick comes before the wait, and a null entry still takes its full step, so the
        // length of a run depends only on the size of the list.
        MatchLinks::Vibrate(VibrationIntensity::Selection);
        co_await engine::WaitForSeconds(STEP);
        if (engine::GameObject* o = highlightObjects[i].get()) o->SetActive(true);
    }
    co_await engine::WaitForSeconds(FINAL_WAIT);
    // Cleared before the callback, so that Running is false inside it and a Show made from there
    // does not try to stop this very coroutine.
    _run = {};
    // The callback may start a new run or hide this one: take it first.
    auto callback = std::move(_callback);
    _callback = nullptr;
    if (callback) callback();
    if (block) block->SetEnabled(false);
    HideHighlights();
    if (fx) fx->Play(true);
    MatchLinks::Vibrate(VibrationIntensity::Heavy);
}

}  // namespace Korvane::Zintaro
