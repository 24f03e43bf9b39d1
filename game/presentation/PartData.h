#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
struct Material;
class Mesh;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

enum class PartShape { Box, RoundedBox, Sphere, Capsule, Cylinder, Cone, Torus, Plane };

// One primitive piece of a character, a crown or a ball, as designer data:
//   { "name": "Halo", "bone": "Head", "shape": "torus", "radius": 0.08, "thickness": 0.012,
//     "position": [0, 0.2, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//     "color": "#FFD700" | "slot": "shirt", "emission": "#554400", "smooth": true, "alpha": 1 }
// Sizes by shape: box "size"; roundedBox "size" and "radius"; sphere "radius";
// capsule, cylinder and cone "radius" and "height"; torus "radius" and
// "thickness"; plane "size" [w, _, d]. A part takes either its own "color" or
// the colour of a named slot of the look it belongs to ("skin", "shirt", ...).
struct PartData {
    std::string name;
    std::string bone;  // where it hangs on a skeleton; empty: the model's root
    std::string slot;  // colour slot, or empty with an own colour
    PartShape shape = PartShape::Box;
    engine::Vector3 size{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    float thickness = 0.1f;
    engine::Vector3 position{0.0f};
    engine::Vector3 rotation{0.0f};  // degrees
    engine::Vector3 scale{1.0f};
    engine::Color color = engine::Color::White();
    engine::Color emission = engine::Color::Black();
    bool smooth = false;

    // `slots` lists the slot names a part may name (empty: slots not allowed).
    static PartData FromJson(const nlohmann::json& json, engine::DataReader& reader, const std::string& where,
                             const std::vector<std::string>& slots = {});
    static std::vector<PartData> ListFromJson(const nlohmann::json& owner, engine::DataReader& reader,
                                              const std::string& where, const char* field,
                                              const std::vector<std::string>& slots = {}, bool required = false);
    // The part's mesh, shared between parts of the same shape and size.
    std::shared_ptr<engine::Mesh> Mesh() const;
};

// Builds the part as a child of `parent`, drawn with `material`.
engine::GameObject* BuildPart(const PartData& part, engine::Transform* parent,
                              std::shared_ptr<engine::Material> material);
// A material for a part of this colour (flat or smooth, with its emission).
std::shared_ptr<engine::Material> PartMaterial(const PartData& part, const engine::Color& color);

}  // namespace Korvane::Zintaro
