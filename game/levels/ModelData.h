#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Mesh;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Cone, Torus, Plane };

// One primitive piece of a low-poly model, as designer data:
//   { "shape": "box", "size": [1, 2, 1], "position": [0, 1, 0], "rotation": [0, 45, 0],
//     "color": "#RRGGBB", "name": "Trunk" }
// Sizes by shape: box "size"; sphere "radius"; capsule, cylinder and cone
// "radius" and "height"; torus "radius" and "thickness"; plane "size" [w, _, d].
// "rotation" is in degrees; "emission" an optional colour; "smooth" true for smooth shading.
struct ModelPart {
    std::string name;
    PrimitiveShape shape = PrimitiveShape::Box;
    engine::Vector3 size{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    float thickness = 0.1f;
    engine::Vector3 position{0.0f};
    engine::Vector3 rotation{0.0f};
    engine::Color color = engine::Color::White();
    engine::Color emission = engine::Color::Black();
    bool smooth = false;

    static ModelPart FromJson(const nlohmann::json& json, engine::DataReader& reader, const std::string& where);
    // The part's mesh, shared between parts of the same shape and size.
    std::shared_ptr<engine::Mesh> Mesh() const;
    // The axis-aligned extent of the shape before rotation (for colliders).
    engine::Vector3 Extent() const;
};

struct ModelData {
    std::vector<ModelPart> parts;
    static ModelData FromJson(const nlohmann::json& parts, engine::DataReader& reader, const std::string& where);
};

// Builds a child object per part under `parent`, each drawn by a MeshRenderer.
engine::GameObject* BuildModelPart(const ModelPart& part, engine::Transform* parent);
void BuildModel(const ModelData& model, engine::Transform* parent);

}  // namespace Korvane::Zintaro
