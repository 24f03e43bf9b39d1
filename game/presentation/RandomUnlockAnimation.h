#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class ParticleSystem;
}

namespace Korvane::Zintaro {

// The shop's reveal before a random unlock: the highlight objects light up one
// after another, then the unlock runs and the reveal effect plays. A
// full-screen blocker swallows touches meanwhile. One run at a time: a new
// Show replaces the run under way and drops its callback.
class RandomUnlockAnimation : public engine::Behaviour {
public:
    static constexpr float STEP = 0.1f;         // seconds before each highlight
    static constexpr float FINAL_WAIT = 0.3f;   // after the last one

    std::vector<engine::Ref<engine::GameObject>> highlightObjects;
    engine::Ref<engine::Behaviour> block;  // the touch blocker, enabled during a run
    engine::Ref<engine::ParticleSystem> fx;
    std::function<void()> _callback;

    void Show(std::function<void()> callback);
    // Drops the blocker and the highlights; a run under way goes on.
    void Hide();
    bool Running() const;

private:
    engine::Routine Animate();
    void HideHighlights();
    engine::RoutineHandle _run;
};

}  // namespace Korvane::Zintaro
