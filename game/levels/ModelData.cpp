/*
 * Turns designer JSON into primitive parts, and those parts into drawable scene objects.
 * ModelData::FromJson reads the array and hands each entry to ModelPart::FromJson; faults go to
 * the shared reader while parsing carries on with defaults, so one pass can report several.
 * BuildModel later creates one child object per part. Meshes come from a cache inside
 * ModelPart::Mesh, so parts with equal dimensions draw the same mesh, while colour, emission and
 * shading mode go to a material set up per part.
 */
#include "game/levels/ModelData.h"

#include <fmt/format.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Korvane::Zintaro {

using engine::DataReader;
using engine::Vector3;

namespace {
constexpr int kSegments = 14;  // low-poly look
constexpr int kRings = 10;

// Leaves `out` untouched for an unknown name, so after reporting the fault ModelPart::FromJson
// goes on with the default Box and reads a box "size".
bool ShapeFromName(const std::string& name, PrimitiveShape& out) {
    static const std::map<std::string, PrimitiveShape> shapes = {
        {"box", PrimitiveShape::Box},           {"sphere", PrimitiveShape::Sphere}, {"capsule", PrimitiveShape::Capsule},
        {"cylinder", PrimitiveShape::Cylinder}, {"cone", PrimitiveShape::Cone},     {"torus", PrimitiveShape::Torus},
        {"plane", PrimitiveShape::Plane}};
    auto it = shapes.find(name);
    if (it == shapes.end()) return false;
    out = it->second;
    return true;
}
}  // namespace

ModelPart ModelPart::FromJson(const nlohmann::json& json, DataReader& reader, const std::string& where) {
    ModelPart p;
    p.name = reader.OptString(json, where, "name", "");
    const std::string shape = reader.String(json, where, "shape", "box");
    if (!ShapeFromName(shape, p.shape))
        reader.Fail(DataReader::Member(where, "shape"),
                    fmt::format("expected box, sphere, capsule, cylinder, cone, torus or plane, found \"{}\"", shape));
    // Reads only the dimensions the chosen shape uses; the others keep their defaults. Two spheres
    // of radius 0.5 therefore get the same key in Mesh() even if one entry carries a stray
    // "height".
    switch (p.shape) {
        case PrimitiveShape::Box:
        case PrimitiveShape::Plane: p.size = reader.Vec3(json, where, "size", Vector3(1.0f)); break;
        case PrimitiveShape::Sphere: p.radius = reader.Float(json, where, "radius", 0.5f, 0.001f); break;
        case PrimitiveShape::Capsule:
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Cone:
            p.radius = reader.Float(json, where, "radius", 0.5f, 0.001f);
            p.height = reader.Float(json, where, "height", 1.0f, 0.001f);
            // The two round ends take up twice the radius, so with radius 0.5 a height of 0.9 is
            // reported, while exactly 1.0 passes as a capsule with no straight middle.
            if (p.shape == PrimitiveShape::Capsule && p.height < 2.0f * p.radius)
                reader.Fail(DataReader::Member(where, "height"), "expected a capsule at least twice as high as its radius");
            break;
        case PrimitiveShape::Torus:
            p.radius = reader.Float(json, where, "radius", 0.5f, 0.001f);
            p.thickness = reader.Float(json, where, "thickness", 0.1f, 0.001f);
            break;
    }
    // These reads pass no fallback value, so they run only when the key is present; otherwise
    // position and rotation stay zero.
    if (json.is_object() && json.contains("position")) p.position = reader.Vec3(json, where, "position");
    if (json.is_object() && json.contains("rotation")) p.rotation = reader.Vec3(json, where, "rotation");
    p.color = reader.ColorHex(json, where, "color");
    if (json.is_object() && json.contains("emission")) p.emission = reader.ColorHex(json, where, "emission");
    p.smooth = reader.OptBool(json, where, "smooth", false);
    return p;
}

ModelData ModelData::FromJson(const nlohmann::json& parts, DataReader& reader, const std::string& where) {
    ModelData model;
    if (!parts.is_array()) {
        reader.Fail(where, "expected an array of model parts");
        return model;
    }
    // A faulty entry is still appended, which keeps indices in `parts` equal to those in the JSON
    // array.
    for (size_t i = 0; i < parts.size(); ++i) model.parts.push_back(ModelPart::FromJson(parts[i], reader, DataReader::Index(where, i)));
    return model;
}

// The key joins the shape, every dimension and `smooth`, so a change to any of them leads to
// another cache entry. The static map holds shared pointers and drops none, so a mesh lives on
// after the objects that used it. A new field that affects the geometry must be added to the key,
// or parts that differ in it would share the first mesh built.
std::shared_ptr<engine::Mesh> ModelPart::Mesh() const {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    const std::string key = fmt::format("{}:{}:{}:{}:{}:{}:{}:{}", static_cast<int>(shape), size.x, size.y, size.z,
                                        radius, height, thickness, smooth);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<engine::Mesh> mesh;
    switch (shape) {
        case PrimitiveShape::Box: mesh = engine::Mesh::Box(size); break;
        case PrimitiveShape::Sphere: mesh = engine::Mesh::Sphere(radius, kSegments, kRings); break;
        case PrimitiveShape::Capsule: mesh = engine::Mesh::Capsule(radius, height, kSegments, 6); break;
        case PrimitiveShape::Cylinder: mesh = engine::Mesh::Cylinder(radius, height, kSegments); break;
        case PrimitiveShape::Cone: mesh = engine::Mesh::Cone(radius, height, kSegments); break;
        case PrimitiveShape::Torus: mesh = engine::Mesh::Torus(radius, thickness, 24, 8); break;
        case PrimitiveShape::Plane: mesh = engine::Mesh::Plane(size.x, size.z, 1); break;
    }
    cache[key] = mesh;
    return mesh;
}

// Works from the same dimensions as Mesh(), so the two must change together. For a torus the tube
// adds to the ring on both sides: radius 0.5 and thickness 0.1 give 1.2 by 0.2 by 1.2. A plane
// ignores size.y and reports a height of 0.01 rather than zero.
Vector3 ModelPart::Extent() const {
    switch (shape) {
        case PrimitiveShape::Box: return size;
        case PrimitiveShape::Plane: return {size.x, 0.01f, size.z};
        case PrimitiveShape::Sphere: return Vector3(2.0f * radius);
        case PrimitiveShape::Capsule:
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Cone: return {2.0f * radius, height, 2.0f * radius};
        case PrimitiveShape::Torus: return {2.0f * (radius + thickness), 2.0f * thickness, 2.0f * (radius + thickness)};
    }
    return Vector3(1.0f);
}

engine::GameObject* BuildModelPart(const ModelPart& part, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(part.name.empty() ? "Part" : part.name, parent);
    go->transform()->SetLocalPosition(part.position);
    go->transform()->SetLocalEulerAngles(part.rotation);
    // The mesh may be shared with other parts, so whatever differs in look between them has to sit
    // on the material.
    auto material = engine::Material::Create(part.color, part.smooth ? engine::ShadingMode::Smooth : engine::ShadingMode::Flat);
    material->emission = part.emission;
    go->AddComponent<engine::MeshRenderer>(part.Mesh(), std::move(material));
    return go;
}

void BuildModel(const ModelData& model, engine::Transform* parent) {
    for (const ModelPart& part : model.parts) BuildModelPart(part, parent);
}

}  // namespace Korvane::Zintaro
