/*
 * Reads primitive parts from JSON and turns them into meshes, materials and scene objects.
 * FromJson reports bad data to the reader and is written to carry on with defaults, so a returned
 * part alone doesn't show that its data was valid. BuildPart takes the geometry from the cache in
 * PartData::Mesh but the material from its caller, who can therefore settle a slot's colour first.
 */
#include "game/presentation/PartData.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Korvane::Zintaro {

using engine::DataReader;
using engine::Vector3;

namespace {
// Low-poly resolution by size (in the model's units): a head is round, an eye
// needs few faces. Characters are many small parts, and a software renderer
// pays for every vertex.
int Around(float radius) { return radius >= 0.1f ? 14 : radius >= 0.04f ? 10 : 6; }
// Used for spheres only, as the second count beside Around: a radius of 0.05 gives 10 by 7, and
// one of 0.02 gives 6 by 4.
int Across(float radius) { return radius >= 0.1f ? 10 : radius >= 0.04f ? 7 : 4; }

// Names must match exactly, including case. A new shape needs an entry here, a place in the error
// text and a case in both switches below, in FromJson and in Mesh.
const std::map<std::string, PartShape>& Shapes() {
    static const std::map<std::string, PartShape> shapes = {
        {"box", PartShape::Box},           {"roundedBox", PartShape::RoundedBox}, {"sphere", PartShape::Sphere},
        {"capsule", PartShape::Capsule},   {"cylinder", PartShape::Cylinder},     {"cone", PartShape::Cone},
        {"torus", PartShape::Torus},       {"plane", PartShape::Plane}};
    return shapes;
}
}  // namespace

PartData PartData::FromJson(const nlohmann::json& json, DataReader& reader, const std::string& where,
                            const std::vector<std::string>& slots) {
    PartData p;
    if (!json.is_object()) {
        reader.Fail(where, "expected a part object");
        return p;
    }
    p.name = reader.OptString(json, where, "name", "Part");
    p.bone = reader.OptString(json, where, "bone", "");
    const std::string shape = reader.String(json, where, "shape", "box");
    if (auto it = Shapes().find(shape); it != Shapes().end()) {
        p.shape = it->second;
    } else {
        // The shape stays Box after an unknown name, so the switch below goes on to read a box's
        // size.
        reader.Fail(DataReader::Member(where, "shape"),
                    fmt::format("expected box, roundedBox, sphere, capsule, cylinder, cone, torus or plane, found \"{}\"",
                                shape));
    }
    // Only the fields that the shape uses are read. A stray "height" on a sphere is ignored and
    // leaves the default in place, so it can't split the mesh cache, whose key holds every
    // dimension.
    switch (p.shape) {
        case PartShape::Box:
        case PartShape::Plane: p.size = reader.Vec3(json, where, "size", Vector3(1.0f)); break;
        case PartShape::RoundedBox:
            p.size = reader.Vec3(json, where, "size", Vector3(1.0f));
            p.radius = reader.Float(json, where, "radius", 0.05f, 0.0f);
            break;
        case PartShape::Sphere: p.radius = reader.Float(json, where, "radius", 0.5f, 0.0005f); break;
        case PartShape::Capsule:
        case PartShape::Cylinder:
        case PartShape::Cone:
            p.radius = reader.Float(json, where, "radius", 0.5f, 0.0005f);
            p.height = reader.Float(json, where, "height", 1.0f, 0.0005f);
            // The height includes both round ends, so a radius of 0.5 needs a height of at least
            // 1. Exactly 1 passes and makes a capsule with no straight middle.
            if (p.shape == PartShape::Capsule && p.height < 2.0f * p.radius)
                reader.Fail(DataReader::Member(where, "height"), "expected a capsule at least twice as high as its radius");
            break;
        case PartShape::Torus:
            p.radius = reader.Float(json, where, "radius", 0.5f, 0.0005f);
            p.thickness = reader.Float(json, where, "thickness", 0.1f, 0.0005f);
            break;
    }
    // A missing position, rotation or scale keeps the struct's default: no offset, no turn and a
    // scale of 1.
    if (json.contains("position")) p.position = reader.Vec3(json, where, "position");
    if (json.contains("rotation")) p.rotation = reader.Vec3(json, where, "rotation");
    if (json.contains("scale")) p.scale = reader.Vec3(json, where, "scale", Vector3(1.0f));
    if (json.contains("slot")) {
        p.slot = reader.String(json, where, "slot");
        // An empty slot list matches no name, so any slot is refused where slots aren't allowed.
        if (std::find(slots.begin(), slots.end(), p.slot) == slots.end())
            reader.Fail(DataReader::Member(where, "slot"),
                        slots.empty() ? std::string("colour slots are not used here")
                                      : fmt::format("expected one of the colour slots ({}), found \"{}\"",
                                                    fmt::join(slots, ", "), p.slot));
        if (json.contains("color")) reader.Fail(where, "expected either \"color\" or \"slot\", not both");
    } else {
        // A part without a slot reads its own colour here. One with a slot keeps the default white
        // in `color`, and its real colour has to come from the look.
        p.color = reader.ColorHex(json, where, "color");
    }
    if (json.contains("emission")) p.emission = reader.ColorHex(json, where, "emission");
    // This must follow the colour, since assigning `p.color` replaces its alpha too. It also
    // applies to parts with a slot.
    p.color.a = reader.OptFloat(json, where, "alpha", 1.0f);
    p.smooth = reader.OptBool(json, where, "smooth", false);
    return p;
}

std::vector<PartData> PartData::ListFromJson(const nlohmann::json& owner, DataReader& reader, const std::string& where,
                                             const char* field, const std::vector<std::string>& slots, bool required) {
    std::vector<PartData> list;
    // An owner that isn't an object gives an empty list without a report from here, even when the
    // field is required.
    if (!owner.is_object() || (!required && !owner.contains(field))) return list;
    const nlohmann::json* parts = reader.Array(owner, where, field, required ? 1 : 0);
    if (!parts) return list;
    const std::string at = DataReader::Member(where, field);
    // Each part gets its own indexed path, so a failure points at the right entry. Entries that
    // fail are still added, which keeps list positions equal to array positions.
    for (size_t i = 0; i < parts->size(); ++i) list.push_back(FromJson((*parts)[i], reader, DataReader::Index(at, i), slots));
    return list;
}

// Looks the mesh up by shape and dimensions and builds it only on a miss. Parts with equal keys
// share one object, so changing a returned mesh would change them all. The static cache keeps its
// meshes until the program ends and has no lock, so calls must not overlap between threads.
std::shared_ptr<engine::Mesh> PartData::Mesh() const {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    // The default float format of fmt keeps enough digits to tell any two values apart, so
    // different sizes don't collide.
    const std::string key = fmt::format("{}:{}:{}:{}:{}:{}:{}", static_cast<int>(shape), size.x, size.y, size.z, radius,
                                        height, thickness);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<engine::Mesh> mesh;
    switch (shape) {
        case PartShape::Box: mesh = engine::Mesh::Box(size); break;
        case PartShape::RoundedBox: mesh = engine::Mesh::RoundedBox(size, radius, 1); break;
        case PartShape::Sphere: mesh = engine::Mesh::Sphere(radius, Around(radius), Across(radius)); break;
        case PartShape::Capsule: mesh = engine::Mesh::Capsule(radius, height, Around(radius), 2); break;
        case PartShape::Cylinder: mesh = engine::Mesh::Cylinder(radius, height, Around(radius)); break;
        case PartShape::Cone: mesh = engine::Mesh::Cone(radius, height, Around(radius)); break;
        // The ring's own radius sets the count: 0.08 gives 10 + 4 = 14 steps.
        case PartShape::Torus: mesh = engine::Mesh::Torus(radius, thickness, Around(radius) + 4, 5); break;
        case PartShape::Plane: mesh = engine::Mesh::Plane(size.x, size.z, 1); break;
    }
    cache[key] = mesh;
    return mesh;
}

// The colour is a parameter because a slotted part's own `color` doesn't hold the slot's colour;
// shading and emission still come from the part.
std::shared_ptr<engine::Material> PartMaterial(const PartData& part, const engine::Color& color) {
    auto material = engine::Material::Create(color, part.smooth ? engine::ShadingMode::Smooth : engine::ShadingMode::Flat);
    material->emission = part.emission;
    return material;
}

// The part's bone isn't looked at here: the caller must pass the transform it should hang on, as
// position, rotation and scale are all local to it. The scale multiplies the mesh's built size, so
// a sphere of radius 0.5 at scale 2 has a radius of 1 within its parent.
engine::GameObject* BuildPart(const PartData& part, engine::Transform* parent, std::shared_ptr<engine::Material> material) {
    engine::GameObject* go = engine::GameObject::Create(part.name, parent);
    go->transform()->SetLocalPosition(part.position);
    go->transform()->SetLocalEulerAngles(part.rotation);
    go->transform()->SetLocalScale(part.scale);
    go->AddComponent<engine::MeshRenderer>(part.Mesh(), std::move(material));
    return go;
}

}  // namespace Korvane::Zintaro
