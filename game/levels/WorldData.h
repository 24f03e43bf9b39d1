#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Math.h"
#include "game/common/PartData.h"

namespace Korvane::Zintaro {

// A decoration placed in a world: a named model of the decoration library
// ("worlds/Decorations") or inline parts.
struct DecorationData {
    std::string model;  // library name, or empty with inline `parts`
    std::vector<PartData> parts;
    engine::Vector3 position{0.0f};
    engine::Vector3 rotation{0.0f};
    float scale = 1.0f;
    bool bouncy = false;  // reacts with "Hit" when a ball touches it

    static DecorationData FromJson(const nlohmann::json& json, engine::DataReader& reader, const std::string& where);
};

struct SlotData {
    engine::Vector3 position{0.0f};
    float ballTravelTime = 1.5f;
    std::vector<engine::Vector3> spots;  // relative to the slot, one per competitor
    std::vector<DecorationData> deco;
};

struct StageData {
    std::string stageAnimation;
    std::string obstacle;  // obstacle template name, or empty
    std::string obstacleAnimation;

    // One stage: { "stageAnimation": "AV", "obstacle": "Crates", "obstacleAnimation": "Bob" },
    // its board animation and obstacle movement checked against the board and the obstacle.
    static StageData FromJson(const nlohmann::json& json, engine::DataReader& reader, const std::string& where);
};

// A world template as designer data ("worlds/<name>"):
//   { "name": "Desert", "title": "_WORLD_DESERT", "isBonusWorld": false, "walkingForward": true, "ground": "#E9C46A",
//     "path": [ { "position": [0, 0, 0], "ballTravelTime": 1.5,
//                 "spots": [[0, 0, 0], [-1.6, 0, 0.4], [1.6, 0, 0.4]], "deco": [ ... ] }, ... ],
//     "stages": [ { "stageAnimation": "SMiddle", "obstacle": "Bricks", "obstacleAnimation": "Still" }, ... ],
//     "obstacles": ["Bricks"], "stageAnimations": ["AUpDown"], "decorations": [ ... ] }
// A normal world has 4 to 7 slots and 3 to 5 designed stages; a bonus world at
// least 9 slots (the human may score with each of its 9 balls) and one stage.
struct WorldData {
    static constexpr size_t MIN_SLOTS = 4;
    static constexpr size_t MAX_SLOTS = 7;
    static constexpr size_t MIN_BONUS_SLOTS = 9;
    static constexpr size_t SPOTS_PER_SLOT = 3;
    static constexpr size_t MIN_STAGES = 3;
    static constexpr size_t MAX_STAGES = 5;

    std::string name;
    std::string title;  // localisation key of the world's name shown to the player
    bool isBonusWorld = false;
    bool walkingForward = true;
    engine::Color ground = engine::Color::White();
    std::vector<SlotData> path;
    std::vector<StageData> stages;
    std::vector<std::string> obstacles;
    std::vector<std::string> stageAnimations;
    std::vector<DecorationData> decorations;

    // Checks the names the world uses against the board's animations and the
    // obstacle templates (each with its movements); faults go to `reader`.
    static WorldData FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

}  // namespace Korvane::Zintaro
