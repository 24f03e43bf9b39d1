#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GpuResource.h"

namespace engine {

struct BoundingBox {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

class Mesh;

// One part of a combined mesh: a mesh placed by `transform` and tinted by `color`
// (multiplied into its vertex colours).
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    Matrix4 transform{1.0f};
    Color color = Color::White();
};

// Triangles in local space. A triangle's corners run so that
// cross(b - a, c - a) points out of the surface, the side its normals face.
// `colors` and `uv` are either empty or one per vertex.
//
// The primitives are centred on the origin and built with the resolution
// given (segments around, rings or sides across); each is closed unless it
// is a plane or a quad. The default resolutions are low-poly on purpose: the
// look is faceted, and a software rasteriser pays for every triangle.
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;  // three indices per triangle

    // Coarser stand-ins for far views: lods[i] is drawn instead of this mesh
    // when its bounds cover less than kLodScreenHeights[i] of the view's
    // height. The round primitives build their own; Combine builds them from
    // its parts'. Editing the arrays leaves them as they are.
    std::vector<std::shared_ptr<Mesh>> lods;
    static constexpr float kLodScreenHeights[2] = {0.06f, 0.03f};
    // What to draw when the bounds cover `fraction` of the view's height.
    const Mesh& ForScreenHeight(float fraction) const;

    size_t vertexCount() const { return vertices.size(); }
    size_t triangleCount() const { return triangles.size() / 3; }
    const BoundingBox& bounds() const { return bounds_; }

    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    void RecalculateBounds();
    // Call after editing the arrays so that renderers upload the new data.
    void MarkChanged();
    // Every vertex gets `color` (vertex colours multiply the material's colour),
    // the stand-ins' too.
    void SetColor(Color color);
    // A copy whose triangles share no vertices, each with its face normal.
    std::shared_ptr<Mesh> Flattened() const;
    // Checks the arrays: sizes match, indices in range. False with a reason otherwise.
    bool Validate(std::string* why = nullptr) const;

    uint64_t version() const { return version_; }
    mutable GpuSlot gpu;

    // --- primitives ---
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1.0f));
    static std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments = 3);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
    // `height` is the full height, caps included (at least 2 * radius).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 4);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
    // Base at y = -height/2, apex at +height/2.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
    // Ring around the y axis.
    static std::shared_ptr<Mesh> Torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int segments = 24,
                                       int sides = 8);
    // In the xz plane, facing +y.
    static std::shared_ptr<Mesh> Plane(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);
    // In the xy plane, facing -z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
    // The parts in one mesh, for one draw call.
    static std::shared_ptr<Mesh> Combine(const std::vector<CombineInstance>& parts);

private:
    BoundingBox bounds_;
    uint64_t version_ = 1;
};

}  // namespace engine
