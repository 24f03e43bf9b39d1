#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/core/DataReader.h"
#include "game/common/PartData.h"
#include "game/levels/Obstacle.h"

namespace Korvane::Zintaro {

// One piece of an obstacle: "breakable" (deflects a ball sideways and
// breaks), "solid" (plays "Hit" when a ball bounces off it) or "loose" (a
// physics body a fever ball blows away, put back at every match set-up).
struct ObstaclePieceData {
    enum class Kind { Breakable, Solid, Loose };
    Kind kind = Kind::Solid;
    PartData part;
    float mass = 1.0f;               // loose pieces
    engine::Vector3 spin{0.0f};      // degrees per second about its own axes (Rotate)
};

// An obstacle template as designer data ("obstacles/<name>"):
//   { "name": "Bricks", "parts": [ { "kind": "breakable", "shape": "box", ... } ],
//     "animations": [ { "name": "Still", ...clip... }, { "name": "LeftRight", ... } ] }
// The movements are clips on the obstacle's root (path "") or its parts (by
// name). A movement may name the board animations a generated stage must not
// combine it with, where it would wall the hoop off:
//   { "name": "LeftRight", "notWithBoards": ["AUpDown", "SUpRight"], ...clip... }
struct ObstacleData {
    static constexpr size_t MIN_ANIMATIONS = 2;

    std::string name;
    std::vector<ObstaclePieceData> pieces;
    std::vector<std::shared_ptr<const engine::AnimationClip>> animations;
    std::map<std::string, std::vector<std::string>> notWithBoards;  // by movement name

    std::vector<std::string> AnimationNames() const;
    static ObstacleData FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

// The template of an obstacle read from "obstacles/<name>"; empty (and the
// fault logged) when the data is missing or faulty.
ObstaclePrefab LoadObstaclePrefab(const std::string& name);
ObstaclePrefab MakeObstaclePrefab(std::shared_ptr<const ObstacleData> data);

}  // namespace Korvane::Zintaro
