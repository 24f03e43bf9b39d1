/*
 * Finds, picks and plays the named movements of an obstacle, and turns spinning objects each
 * frame. The built Obstacle and the ObstacleInfo read beforehand draw random names through the
 * same helper.
 */
#include "game/levels/Obstacle.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Korvane::Zintaro {

namespace {
// The empty check comes first because there is no valid index to draw. Three names call Range(0,
// 3), which has to yield 0, 1 or 2.
std::string RandomEntry(const std::vector<std::string>& list) {
    if (list.empty()) return {};
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

void Obstacle::Awake() { _animator = GetComponent<engine::Animator>(); }

void Obstacle::PlayAnimation(const std::string& animationName) {
    if (std::find(availableAnimations.begin(), availableAnimations.end(), animationName) == availableAnimations.end()) {
        engine::Log::Error("Animation: {} doesn't exists!", animationName);
        gameObject()->SetActive(false);
    }
    if (_animator) _animator->Play(animationName, 0, 0.0f);
}

std::string Obstacle::GetRandomAnimationClip() const { return RandomEntry(availableAnimations); }

std::string ObstacleInfo::GetRandomAnimationClip() const { return RandomEntry(availableAnimations); }

std::vector<std::string> ObstacleInfo::AnimationsFitting(const std::string& board) const {
    std::vector<std::string> out;
    for (const std::string& name : availableAnimations) {
        const auto unfit = notWithBoards.find(name);
        // A movement without an entry fits every board; one with an entry is left out only if
        // `board` is in its list.
        if (unfit == notWithBoards.end() || std::find(unfit->second.begin(), unfit->second.end(), board) == unfit->second.end())
            out.push_back(name);
    }
    return out;
}

// Scaling by the frame time keeps the rate independent of frame rate: 90 degrees at speed 1 over a
// 0.5 s frame turns 45.
void Rotate::Update() { transform()->Rotate(eulerAngles * speed * engine::Time::deltaTime); }

}  // namespace Korvane::Zintaro
