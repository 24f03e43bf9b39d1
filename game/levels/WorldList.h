#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "game/common/PartData.h"
#include "game/levels/World.h"
#include "game/levels/WorldData.h"

namespace Korvane::Zintaro {

struct WorldData;

// Named decoration models shared by the worlds ("worlds/Decorations"):
//   { "models": { "Cactus": { "bouncy": true, "parts": [ ... ] }, ... } }
struct DecorationLibrary {
    static constexpr const char* DATA_PATH = "worlds/Decorations";
    struct Model {
        std::vector<PartData> parts;
        bool bouncy = false;
    };
    std::map<std::string, Model> models;
    static DecorationLibrary FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

// The ordered list of world templates ("worlds/WorldList"); bonus worlds
// stand among the others:
//   { "availableWorldPrefabs": ["Desert", "Beach", "GoldRush", ...],
//     "endlessStages": [ { "stageAnimation": "AV", "obstacle": "Crates", "obstacleAnimation": "Bob" }, ... ] }
// Each name is a world file "worlds/<name>". The optional endless stages,
// easiest first, are what every normal world plays in endless mode.
struct AbTestScriptable {
    std::vector<WorldPrefab> availableWorldPrefabs;
    std::vector<StageData> endlessStages;
    static AbTestScriptable FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

// Builds the template of one world from its data.
WorldPrefab MakeWorldPrefab(std::shared_ptr<const WorldData> data, std::shared_ptr<const DecorationLibrary> library,
                            std::vector<StageData> endlessStages = {});

}  // namespace Korvane::Zintaro
