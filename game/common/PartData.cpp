/*
 * Turns designer JSON into parts and parts into drawable objects. Reading checks names against the
 * owner's PartRules and reports faults to the DataReader, yet still returns a usable part, so one
 * mistake does not stop the rest of a list. Building then goes from a part to its cached mesh,
 * chosen by shape, dimensions and resolution, and to a material of its own or one the caller
 * supplies. Only meshes are shared between parts; position, rotation and scale are set on the
 * object's transform.
 */
#include "game/common/PartData.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Korvane::Zintaro {

using engine::DataReader;
using engine::Vector3;

namespace {

// The lower bound given to the reader for radii, heights and thicknesses. A rounded box's corner
// radius is the exception and may be 0.
constexpr float kMinDimension = 0.0005f;  // smaller than this a part does not show

// Scenery: one low-poly cut for every size.
constexpr int kSceneryAround = 14;
constexpr int kSceneryAcross = 10;
constexpr int kSceneryCapsuleRings = 6;
constexpr int kSceneryTorusAround = 24;
constexpr int kSceneryTorusSides = 8;

// Figures: fewer faces the smaller the part (radius in the model's units).
int FigureAround(float radius) { return radius >= 0.1f ? 14 : radius >= 0.04f ? 10 : 6; }
// Uses the same size limits as FigureAround, so both counts step down together: radius 0.05 gives
// 10 around and 7 across, radius 0.03 gives 6 and 4.
int FigureAcross(float radius) { return radius >= 0.1f ? 10 : radius >= 0.04f ? 7 : 4; }
constexpr int kFigureCapsuleRings = 2;
// Added to FigureAround of the ring's radius, so even the smallest ring keeps 6 + 4 = 10 segments.
constexpr int kFigureTorusExtraAround = 4;
constexpr int kFigureTorusSides = 5;

constexpr int kRoundedBoxSegments = 1;

// The error text in FromJson lists these names by hand, so a new shape must be added there too.
const std::map<std::string, PartShape>& Shapes() {
    static const std::map<std::string, PartShape> shapes = {
        {"box", PartShape::Box},         {"roundedBox", PartShape::RoundedBox}, {"sphere", PartShape::Sphere},
        {"capsule", PartShape::Capsule}, {"cylinder", PartShape::Cylinder},     {"cone", PartShape::Cone},
        {"torus", PartShape::Torus},     {"plane", PartShape::Plane}};
    return shapes;
}

// Checks that `name`, when given, is one of `known` (`what` names the kind, in the plural).
void CheckName(DataReader& reader, const std::string& where, const char* field, const std::string& name,
               const std::vector<std::string>& known, const char* what) {
    // An empty name passes even when no names are allowed, because it means the field was not
    // given.
    if (name.empty() || std::find(known.begin(), known.end(), name) != known.end()) return;
    reader.Fail(DataReader::Member(where, field),
                known.empty() ? fmt::format("{} are not used here, found \"{}\"", what, name)
                              : fmt::format("expected one of the {} ({}), found \"{}\"", what, fmt::join(known, ", "),
                                            name));
}

}  // namespace

PartData PartData::FromJson(const nlohmann::json& json, DataReader& reader, const std::string& where,
                            const PartRules& rules) {
    PartData p;
    // Set before the first return, so a faulty part still carries its owner's detail.
    p.detail = rules.detail;
    if (!json.is_object()) {
        reader.Fail(where, "expected a part object");
        return p;
    }
    p.name = reader.OptString(json, where, "name", p.name);
    p.bone = reader.OptString(json, where, "bone", "");
    CheckName(reader, where, "bone", p.bone, rules.bones, "bones");
    const std::string shape = reader.String(json, where, "shape", "box");
    if (auto it = Shapes().find(shape); it != Shapes().end()) {
        p.shape = it->second;
    } else {
        // The part stays a box after this report, so the switch below goes on to read a box's
        // "size".
        reader.Fail(DataReader::Member(where, "shape"),
                    fmt::format("expected box, roundedBox, sphere, capsule, cylinder, cone, torus or plane, found \"{}\"",
                                shape));
    }
    // Only the dimensions the shape uses are read. The others must keep their defaults, because
    // Mesh() puts all of them in its key.
    switch (p.shape) {
        case PartShape::Box:
        case PartShape::Plane: p.size = reader.Vec3(json, where, "size", Vector3(1.0f)); break;
        case PartShape::RoundedBox:
            p.size = reader.Vec3(json, where, "size", Vector3(1.0f));
            p.radius = reader.Float(json, where, "radius", 0.05f, 0.0f);
            break;
        case PartShape::Sphere: p.radius = reader.Float(json, where, "radius", 0.5f, kMinDimension); break;
        case PartShape::Capsule:
        case PartShape::Cylinder:
        case PartShape::Cone:
            p.radius = reader.Float(json, where, "radius", 0.5f, kMinDimension);
            p.height = reader.Float(json, where, "height", 1.0f, kMinDimension);
            // The height includes both round ends: radius 0.5 needs at least 1.0, where the two
            // halves meet as a sphere. A lower value is reported but kept.
            if (p.shape == PartShape::Capsule && p.height < 2.0f * p.radius)
                reader.Fail(DataReader::Member(where, "height"), "expected a capsule at least twice as high as its radius");
            break;
        case PartShape::Torus:
            p.radius = reader.Float(json, where, "radius", 0.5f, kMinDimension);
            p.thickness = reader.Float(json, where, "thickness", 0.1f, kMinDimension);
            break;
    }
    if (json.contains("position")) p.position = reader.Vec3(json, where, "position");
    if (json.contains("rotation")) p.rotation = reader.Vec3(json, where, "rotation");
    if (json.contains("scale")) p.scale = reader.Vec3(json, where, "scale", Vector3(1.0f));
    // A slot part keeps the default white in `color`, since the real colour comes from the look.
    // When both fields are given, the slot wins and "color" is not read.
    if (json.contains("slot")) {
        p.slot = reader.String(json, where, "slot");
        CheckName(reader, where, "slot", p.slot, rules.slots, "colour slots");
        if (json.contains("color")) reader.Fail(where, "expected either \"color\" or \"slot\", not both");
    } else {
        p.color = reader.ColorHex(json, where, "color");
    }
    if (json.contains("emission")) p.emission = reader.ColorHex(json, where, "emission");
    // Must follow the reading of "color", which assigns the whole colour and would overwrite the
    // opacity.
    if (json.contains("alpha")) p.color.a = reader.Float(json, where, "alpha", 1.0f, 0.0f, 1.0f);
    p.smooth = reader.OptBool(json, where, "smooth", false);
    return p;
}

std::vector<PartData> PartData::ArrayFromJson(const nlohmann::json& parts, DataReader& reader, const std::string& where,
                                              const PartRules& rules) {
    std::vector<PartData> list;
    if (!parts.is_array()) {
        reader.Fail(where, "expected an array of parts");
        return list;
    }
    // A faulty element still adds a default part, so list positions match those in the JSON array.
    for (size_t i = 0; i < parts.size(); ++i)
        list.push_back(FromJson(parts[i], reader, DataReader::Index(where, i), rules));
    return list;
}

std::vector<PartData> PartData::ListFromJson(const nlohmann::json& owner, DataReader& reader, const std::string& where,
                                             const char* field, const PartRules& rules, bool required) {
    // An owner that is not an object gives no parts and no report from here, even when the field
    // is required.
    if (!owner.is_object() || (!required && !owner.contains(field))) return {};
    const nlohmann::json* parts = reader.Array(owner, where, field, required ? 1 : 0);
    if (!parts) return {};
    return ArrayFromJson(*parts, reader, DataReader::Member(where, field), rules);
}

// Works from the unscaled radius, so `scale` does not refine the cut. A torus of radius 0.08 gets
// 10 + 4 = 14 segments and 5 sides as a figure, but 24 and 8 as scenery.
PartResolution PartData::Resolution() const {
    const bool figure = detail == PartDetail::Figure;
    const int around = figure ? FigureAround(radius) : kSceneryAround;
    switch (shape) {
        case PartShape::Box:
        case PartShape::Plane: return {};
        case PartShape::RoundedBox: return {kRoundedBoxSegments, kRoundedBoxSegments};
        case PartShape::Sphere: return {around, figure ? FigureAcross(radius) : kSceneryAcross};
        case PartShape::Capsule: return {around, figure ? kFigureCapsuleRings : kSceneryCapsuleRings};
        case PartShape::Cylinder:
        case PartShape::Cone: return {around, 0};
        case PartShape::Torus:
            return figure ? PartResolution{around + kFigureTorusExtraAround, kFigureTorusSides}
                          : PartResolution{kSceneryTorusAround, kSceneryTorusSides};
    }
    return {};
}

std::shared_ptr<engine::Mesh> PartData::Mesh() const {
    // Only what shapes the mesh is in the key: the dimensions a shape does not
    // use keep their defaults, so equal shapes meet whichever owner read them.
    using Key = std::tuple<PartShape, float, float, float, float, float, float, int, int>;
    // Entries stay until the program ends, and the meshes are shared: changing one changes every
    // part that uses it.
    static std::map<Key, std::shared_ptr<engine::Mesh>> cache;
    const PartResolution res = Resolution();
    // The resolution belongs in the key because detail alters the cut: a sphere of radius 0.05 is
    // 10 by 7 as a figure and 14 by 10 as scenery. Scale is left out, so parts that differ only in
    // scale share a mesh.
    const Key key{shape, size.x, size.y, size.z, radius, height, thickness, res.around, res.across};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<engine::Mesh> mesh;
    switch (shape) {
        case PartShape::Box: mesh = engine::Mesh::Box(size); break;
        case PartShape::RoundedBox: mesh = engine::Mesh::RoundedBox(size, radius, res.around); break;
        case PartShape::Sphere: mesh = engine::Mesh::Sphere(radius, res.around, res.across); break;
        case PartShape::Capsule: mesh = engine::Mesh::Capsule(radius, height, res.around, res.across); break;
        case PartShape::Cylinder: mesh = engine::Mesh::Cylinder(radius, height, res.around); break;
        case PartShape::Cone: mesh = engine::Mesh::Cone(radius, height, res.around); break;
        case PartShape::Torus: mesh = engine::Mesh::Torus(radius, thickness, res.around, res.across); break;
        case PartShape::Plane: mesh = engine::Mesh::Plane(size.x, size.z, 1); break;
    }
    cache[key] = mesh;
    return mesh;
}

Vector3 PartData::Extent() const {
    Vector3 e(1.0f);
    switch (shape) {
        case PartShape::Box:
        case PartShape::RoundedBox: e = size; break;
        // A plane has no height of its own, so a thin one is given to keep the box from being
        // flat.
        case PartShape::Plane: e = {size.x, 0.01f, size.z}; break;
        case PartShape::Sphere: e = Vector3(2.0f * radius); break;
        case PartShape::Capsule:
        case PartShape::Cylinder:
        case PartShape::Cone: e = {2.0f * radius, height, 2.0f * radius}; break;
        // Thickness is the radius of the tube, so it counts on both sides: radius 0.08 and
        // thickness 0.012 give 0.184 across and 0.024 high, before scaling.
        case PartShape::Torus: e = {2.0f * (radius + thickness), 2.0f * thickness, 2.0f * (radius + thickness)}; break;
    }
    return e * scale;
}

// The colour comes from the argument, not from part.color, so a caller can pass a slot's colour.
// The opacity in part.color then counts only if the caller carries it over.
std::shared_ptr<engine::Material> PartMaterial(const PartData& part, const engine::Color& color) {
    auto material = engine::Material::Create(color, part.smooth ? engine::ShadingMode::Smooth : engine::ShadingMode::Flat);
    material->emission = part.emission;
    return material;
}

// Taking the material from outside lets several parts share one, so a later change to it shows on
// all of them.
engine::GameObject* BuildPart(const PartData& part, engine::Transform* parent, std::shared_ptr<engine::Material> material) {
    engine::GameObject* go = engine::GameObject::Create(part.name, parent);
    go->transform()->SetLocalPosition(part.position);
    go->transform()->SetLocalEulerAngles(part.rotation);
    go->transform()->SetLocalScale(part.scale);
    go->AddComponent<engine::MeshRenderer>(part.Mesh(), std::move(material));
    return go;
}

// Creates a new material on each call, so recolouring this object leaves the others alone.
engine::GameObject* BuildPart(const PartData& part, engine::Transform* parent) {
    return BuildPart(part, parent, PartMaterial(part, part.color));
}

// Slots are not looked up here: a slot part is drawn in its default white.
void BuildParts(const std::vector<PartData>& parts, engine::Transform* parent) {
    for (const PartData& part : parts) BuildPart(part, parent);
}

}  // namespace Korvane::Zintaro
