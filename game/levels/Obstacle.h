#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace Korvane::Zintaro {

// An obstacle that a stage puts in front of the hoop, with its named movements.
class Obstacle : public engine::Behaviour {
public:
    std::vector<std::string> availableAnimations;

    // Plays the movement from its start; a name the obstacle does not have is
    // logged and hides the obstacle for the stage.
    void PlayAnimation(const std::string& animationName);
    std::string GetRandomAnimationClip() const;
    engine::Animator* animator() const { return _animator.get(); }

    void Awake() override;

private:
    engine::Ref<engine::Animator> _animator;
};

// What a stage may read of an obstacle template before building it.
struct ObstacleInfo {
    std::string name;
    std::vector<std::string> availableAnimations;
    // Board animations a generated stage must not combine a movement with, by movement name.
    std::map<std::string, std::vector<std::string>> notWithBoards;
    // A uniformly random movement name; empty when there is none.
    std::string GetRandomAnimationClip() const;
    // The movements a generated stage may combine with the board animation `board`, in order.
    std::vector<std::string> AnimationsFitting(const std::string& board) const;
};

using ObstaclePrefab = engine::Prefab<Obstacle, ObstacleInfo>;

// Spins its object about its own axes at a constant rate.
class Rotate : public engine::Behaviour {
public:
    float speed = 1.0f;
    engine::Vector3 eulerAngles{0.0f};  // degrees per second at speed 1, per axis
    void Update() override;
};

}  // namespace Korvane::Zintaro
