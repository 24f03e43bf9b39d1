#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/physics/Physics.h"

namespace engine {

// The physics layer file: the user layers' names and the collision matrix.
//
//   { "layers":  [ { "index": 11, "name": "Ball" }, ... ],
//     "default": "collide",
//     "rules":   [ { "a": "BallFever", "b": "Obstacle", "interaction": "ignore" }, ... ] }
//
// Every pair starts at "default"; the rules are applied in order, so a later
// rule overrides an earlier one. "*" stands for every layer. A rule names a
// layer of this file or one the engine already knows ("Default").
struct PhysicsLayerSettings {
    struct NamedLayer {
        int index = 0;
        std::string name;
    };
    using Matrix = std::array<std::array<LayerInteraction, 32>, 32>;

    std::vector<NamedLayer> layers;
    Matrix matrix{};

    static PhysicsLayerSettings FromJson(const nlohmann::json& json, DataReader& reader);
    // Defines the layers with engine::Layers and installs the matrix.
    void Apply() const;
};

}  // namespace engine
