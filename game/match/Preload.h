#pragma once
#include "engine/core/Behaviour.h"

namespace Korvane::Zintaro {

// The only object of the start-up scene: when first started it replaces the
// start-up scene with the main scene.
class Preload : public engine::Behaviour {
public:
    static constexpr int MAIN_SCENE_INDEX = 1;
    void Start() override;
};

// Marks its object to survive scene loads.
class PermanentObject : public engine::Behaviour {
public:
    void Awake() override;
};

// Does nothing on this platform.
class QualityProfileDetector : public engine::Behaviour {
public:
    void Awake() override {}
    bool IsIphone6() const { return false; }
};

// Lowers the render resolution of large Android screens once and remembers it.
class ForceResolution : public engine::Behaviour {
public:
    static constexpr int MIN_WIDTH_TO_REDUCE = 720;

    float resolutionRatio = 0.75f;
    void Awake() override;
};

}  // namespace Korvane::Zintaro
