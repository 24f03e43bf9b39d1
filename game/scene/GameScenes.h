#pragma once
#include <string>
#include <vector>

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
    // The larger data files the main scene reads as it is built (resource
    // paths, in the order it reads them), for a host to have them read ahead.
    static std::vector<std::string> MainSceneData();
};

}  // namespace Korvane::Zintaro
