#pragma once
// Small builders shared by the animation tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "support/Recorder.h"

namespace anim_test {

// A clip that moves its object along x with the clip's time: x = t seconds.
inline std::shared_ptr<engine::AnimationClip> Ramp(const std::string& name, float length, bool loop = false) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->AddPositionKey("", 0.0f, engine::Vector3(0.0f));
    clip->AddPositionKey("", length, engine::Vector3(length, 0.0f, 0.0f));
    clip->SetWrapMode(loop ? engine::WrapMode::Loop : engine::WrapMode::Once);
    return clip;
}

// A clip that holds its object at x = `x` for `length` seconds.
inline std::shared_ptr<engine::AnimationClip> Hold(const std::string& name, float x, float length = 1.0f) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->AddPositionKey("", 0.0f, engine::Vector3(x, 0.0f, 0.0f));
    clip->AddPositionKey("", length, engine::Vector3(x, 0.0f, 0.0f));
    return clip;
}

// Records the animation events it is registered for, by name.
class EventProbe : public engine::Behaviour {
public:
    EventProbe(zintaro::test::Recorder* rec, const std::vector<std::string>& names) {
        for (const auto& n : names) RegisterMessage(n, [rec, n] { rec->Add(n); });
    }
};

}  // namespace anim_test
