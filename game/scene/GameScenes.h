#pragma once
#include "engine/core/World.h"

namespace Korvane::Zintaro {

// The game's scenes by build index: the start-up scene, whose Preload object
// loads the main scene, and the main scene with the managers and the match.
class GameScenes {
public:
    static constexpr int PRELOAD_SCENE = 0;
    static constexpr int MAIN_SCENE = 1;
    static void Register(engine::World& world);
    static void BuildPreloadScene(engine::Scene& scene);
    static void BuildMainScene(engine::Scene& scene);
};

}  // namespace Korvane::Zintaro
