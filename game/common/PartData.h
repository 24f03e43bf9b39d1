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

// How finely the round shapes are cut. Scenery (worlds, obstacles, the board)
// is cut alike at every size; a figure (a character, a crown, a ball's extras)
// is many small parts, cut by size: a head is round, an eye needs few faces,
// and a software renderer pays for every vertex.
enum class PartDetail { Scenery, Figure };

// What the parts of one owner may name: the detail they are cut at, the
// colour slots of the look they belong to and the bones of the skeleton they
// hang on (empty: none may be named).
struct PartRules {
    PartDetail detail = PartDetail::Figure;
    std::vector<std::string> slots;
    std::vector<std::string> bones;

    // Worlds, obstacles and the board: scenery detail, no slots, no bones.
    static PartRules Scenery() { return {PartDetail::Scenery, {}, {}}; }
    // A figure's own-coloured parts that hang on no skeleton (a crown, a ball's extras).
    static PartRules Figure() { return {PartDetail::Figure, {}, {}}; }
};

// Segments around and rings (or sides) across of a round shape.
struct PartResolution {
    int around = 0;
    int across = 0;
};

// One primitive piece of a model (a tree of a world, a piece of an obstacle,
// the backboard, a character's nose, a crown's jewel), as designer data:
//   { "name": "Halo", "bone": "Head", "shape": "torus", "radius": 0.08, "thickness": 0.012,
//     "position": [0, 0.2, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//     "color": "#FFD700" | "slot": "shirt", "emission": "#554400", "smooth": true, "alpha": 1 }
// Sizes by shape: box "size"; roundedBox "size" and "radius"; sphere "radius";
// capsule, cylinder and cone "radius" and "height"; torus "radius" and
// "thickness"; plane "size" [w, _, d]. "rotation" is in degrees. A part takes
// either its own "color" or the colour of a named slot of the look it belongs
// to ("skin", "shirt", ...); "alpha" (0 to 1) sets its opacity. "bone" names where it hangs on a skeleton (empty
// or absent: the model's root).
struct PartData {
    std::string name = "Part";
    std::string bone;
    std::string slot;  // colour slot, or empty with an own colour
    PartShape shape = PartShape::Box;
    PartDetail detail = PartDetail::Figure;
    engine::Vector3 size{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    float thickness = 0.1f;
    engine::Vector3 position{0.0f};
    engine::Vector3 rotation{0.0f};
    engine::Vector3 scale{1.0f};
    engine::Color color = engine::Color::White();
    engine::Color emission = engine::Color::Black();
    bool smooth = false;

    static PartData FromJson(const nlohmann::json& json, engine::DataReader& reader, const std::string& where,
                             const PartRules& rules);
    // The parts of a JSON array.
    static std::vector<PartData> ArrayFromJson(const nlohmann::json& parts, engine::DataReader& reader,
                                               const std::string& where, const PartRules& rules);
    // The parts of the array `field` of `owner`; when not `required`, an absent field is no parts.
    static std::vector<PartData> ListFromJson(const nlohmann::json& owner, engine::DataReader& reader,
                                              const std::string& where, const char* field, const PartRules& rules,
                                              bool required = false);

    // How finely the shape is cut at its detail and size (zero for flat-sided shapes).
    PartResolution Resolution() const;
    // The part's mesh, one for every part of the same shape, size and resolution.
    std::shared_ptr<engine::Mesh> Mesh() const;
    // The axis-aligned extent of the scaled shape before rotation (for colliders).
    engine::Vector3 Extent() const;
};

// A material for a part of this colour (flat or smooth, with its emission).
std::shared_ptr<engine::Material> PartMaterial(const PartData& part, const engine::Color& color);
// Builds the part as a child of `parent`, drawn with `material`.
engine::GameObject* BuildPart(const PartData& part, engine::Transform* parent,
                              std::shared_ptr<engine::Material> material);
// Builds the part drawn in its own colour.
engine::GameObject* BuildPart(const PartData& part, engine::Transform* parent);
// Builds each part under `parent` in its own colour.
void BuildParts(const std::vector<PartData>& parts, engine::Transform* parent);

}  // namespace Korvane::Zintaro
