// The primitive meshes. Every builder lists vertices with outward normals and
// hands triangles to Builder::Triangle, which orders the corners so that the
// face points the way its normals do and drops triangles of no area (the
// poles of a sphere).
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

// One full turn in radians; a 0..1 sheet coordinate times this is an angle around the shape.
constexpr float kTau = 2.0f * Mathf::PI;

// Collects one mesh. Vertices must be added before the triangles that use them, because Triangle
// reads their positions and normals, and Done comes last.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    // The normal may have any length, as it is normalised here. The returned index is what
    // Triangle and Quad take.
    uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        mesh->vertices.push_back(p);
        mesh->normals.push_back(Vec::Normalized(n));
        mesh->uv.push_back(uv);
        return static_cast<uint32_t>(mesh->vertices.size() - 1);
    }

    // Callers may pass the corners in either order, but their normals must point outward, since
    // those decide the final order.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh->vertices;
        const Vector3 ab = v[b] - v[a], ac = v[c] - v[a];
        const Vector3 face = glm::cross(ab, ac);
        // No area compared with its sides (two corners on a pole): not a triangle.
        if (glm::length(face) <= 1e-5f * glm::length(ab) * glm::length(ac)) return;
        const auto& n = mesh->normals;
        // For the unit Quad, ab = (1,0,0) and ac = (1,1,0) give a face of (0,0,1); its normals add
        // up to (0,0,-3), the dot product is -3, and b and c swap so that the face looks along -z.
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        mesh->triangles.insert(mesh->triangles.end(), {a, b, c});
    }

    // The corners go around the edge and the split runs from a to c. Each half is tested for area
    // on its own, so a quad with two corners on a pole still leaves one triangle.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A (rows + 1) x (cols + 1) sheet of vertices from `at(u, v)` (u, v in 0..1),
    // joined by quads.
    void Sheet(int rows, int cols, const std::function<void(float u, float v, Vector3& p, Vector3& n)>& at) {
        // Other vertices may already be in the mesh, so the sheet's indices start after them.
        const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
        // Both ends are included, so on a closed shape the last column repeats the first one's
        // positions with u = 1, and the texture does not run backwards across the seam. A sheet of
        // 10 rows and 16 columns has 11 * 17 = 187 vertices. Rows and columns must be at least 1,
        // as they are divided by.
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                const float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
                Vector3 p, n;
                at(u, v, p, n);
                // Row 0 is the top of the upright shapes, so the texture's v is turned around to
                // be 1 there.
                Vertex(p, n, {u, 1.0f - v});
            }
        // Vertices lie row by row, cols + 1 to a row: with 16 columns, the vertex below base + 0
        // is base + 17.
        const auto index = [&](int r, int c) { return base + static_cast<uint32_t>(r * (cols + 1) + c); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) Quad(index(r, c), index(r, c + 1), index(r + 1, c + 1), index(r + 1, c));
    }

    std::shared_ptr<Mesh> Done(const char* name) {
        mesh->name = name;
        // The arrays were filled directly, so the bounds are still empty until this call.
        mesh->MarkChanged();
        return mesh;
    }
};

// A unit direction's axes for one face of a box: the face normal and two in-plane axes.
struct Face {
    Vector3 n, u, v;
};
// The cross product of u and v need not match n: the first row gives (-1,0,0) for a face that
// looks along +x. Triangle puts the corners right from the normals, so the table needs no fixed
// handedness.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

}  // namespace

// Negative sizes count as positive. Each face has its own four vertices, 24 in all, so the normals
// are not shared across an edge and the edges stay hard.
std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
    Builder b;
    const Vector3 h = glm::abs(size) * 0.5f;
    for (const Face& f : kFaces) {
        // Multiplying by h component by component keeps the one axis the unit vector points along:
        // (0,1,0) times (1,2,3) is (0,2,0).
        const Vector3 c = f.n * h, du = f.u * h, dv = f.v * h;
        const uint32_t i0 = b.Vertex(c - du - dv, f.n, {0, 0});
        const uint32_t i1 = b.Vertex(c + du - dv, f.n, {1, 0});
        const uint32_t i2 = b.Vertex(c + du + dv, f.n, {1, 1});
        const uint32_t i3 = b.Vertex(c - du + dv, f.n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Done("Box");
}

static std::shared_ptr<Mesh> RoundedBoxShape(const Vector3& size, float radius, int segments) {
    const Vector3 half = glm::abs(size) * 0.5f;
    // A radius above the smallest half extent would make the inner box negative on that axis.
    radius = std::min({radius, half.x, half.y, half.z});
    if (radius <= 1e-5f || segments < 1) {
        auto m = Mesh::Box(size);
        m->name = "RoundedBox";
        return m;
    }
    const Vector3 inner = half - Vector3(radius);
    // Each face is a grid whose lines sit on the inner box's edges and step
    // through the rounded band in `segments` equal angles; every grid point is
    // pushed out from the inner box by `radius`.
    const auto coords = [&](float innerHalf) {
        // Gives 2 * (segments + 1) grid lines from one outer face to the other. With innerHalf
        // 0.4, radius 0.1 and 2 segments they are -0.5, -0.471, -0.4, 0.4, 0.471 and 0.5. When
        // innerHalf is 0 the two middle lines coincide, and Triangle drops the strip between them.
        std::vector<float> c;
        for (int i = 0; i <= segments; ++i) {
            const float a = (Mathf::PI * 0.5f) * (1.0f - static_cast<float>(i) / segments);
            c.push_back(-innerHalf - radius * std::sin(a));
        }
        for (int i = 0; i <= segments; ++i) {
            const float a = (Mathf::PI * 0.5f) * static_cast<float>(i) / segments;
            c.push_back(innerHalf + radius * std::sin(a));
        }
        return c;
    };
    Builder b;
    for (const Face& f : kFaces) {
        // The dot product with an absolute axis picks that axis' extent out of the vector.
        const float hu = glm::dot(glm::abs(f.u), inner), hv = glm::dot(glm::abs(f.v), inner);
        const float hn = glm::dot(glm::abs(f.n), half);
        const std::vector<float> us = coords(hu), vs = coords(hv);
        const int nu = static_cast<int>(us.size()), nv = static_cast<int>(vs.size());
        const uint32_t base = static_cast<uint32_t>(b.mesh->vertices.size());
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                const Vector3 p = f.n * hn + f.u * us[i] + f.v * vs[j];
                // The nearest point of the inner box. Over the flat middle it lies straight below
                // p, so the normal is the face's own; over the band it stays on an edge or corner,
                // and the normals fan out. The point p is at least `radius` away along f.n, so the
                // difference is never zero.
                const Vector3 core = glm::clamp(p, -inner, inner);
                const Vector3 n = Vec::Normalized(p - core);
                b.Vertex(core + n * radius, n, {static_cast<float>(i) / (nu - 1), static_cast<float>(j) / (nv - 1)});
            }
        for (int j = 0; j + 1 < nv; ++j)
            for (int i = 0; i + 1 < nu; ++i) {
                // The corner in row j and column i; adding nu moves one row on.
                const uint32_t a = base + j * nu + i;
                b.Quad(a, a + 1, a + 1 + nu, a + nu);
            }
    }
    return b.Done("RoundedBox");
}

// Theta runs from the top pole to the bottom one and phi around the y axis. The quads touching a
// pole lose one half, so 16 segments and 10 rings give 16 * 10 * 2 - 32 = 288 triangles.
static std::shared_ptr<Mesh> SphereShape(float radius, int segments, int rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    b.Sheet(rings, segments, [&](float u, float v, Vector3& p, Vector3& n) {
        const float theta = v * Mathf::PI, phi = u * kTau;
        n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        p = n * radius;
    });
    return b.Done("Sphere");
}

static std::shared_ptr<Mesh> CapsuleShape(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // A height below 2 * radius leaves no straight part, and the capsule becomes a sphere. The
    // side quads then have no area and are dropped.
    const float halfCore = std::max(height * 0.5f - radius, 0.0f);
    Builder b;
    // Rows 0..rings: the upper half sphere down to its equator; rows rings+1..2*rings+1:
    // the lower one from its equator; the quads between the two equators are the side.
    const int rows = 2 * rings + 1;
    b.Sheet(rows, segments, [&](float u, float v, Vector3& p, Vector3& n) {
        // Rounding recovers the exact row from the 0..1 value; a plain cast could land one row too
        // low when the float falls just short.
        const int row = static_cast<int>(std::lround(v * rows));
        const bool upper = row <= rings;
        // With 4 rings, rows 4 and 5 both have theta at 90 degrees, one at +halfCore and the other
        // at -halfCore. Rings is at least 1, so the division holds.
        const float theta = upper ? (Mathf::PI * 0.5f) * row / rings
                                  : Mathf::PI * 0.5f + (Mathf::PI * 0.5f) * (row - rings - 1) / rings;
        const float phi = u * kTau;
        n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        p = n * radius + Vector3(0, upper ? halfCore : -halfCore, 0);
    });
    return b.Done("Capsule");
}

namespace {

// A flat disc at height y facing `up` (+1) or down (-1).
void Cap(Builder& b, float radius, float y, float up, int segments) {
    const Vector3 n(0, up, 0);
    // The disc has its own centre and rim vertices instead of using the side's, because its
    // normals point along y and the rim has to stay a hard edge.
    const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.mesh->vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float phi = kTau * i / segments;
        b.Vertex({radius * std::cos(phi), y, radius * std::sin(phi)}, n,
                 {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    // The same order serves both directions, since Triangle turns the corners to match `n`.
    for (int i = 0; i < segments; ++i) b.Triangle(centre, first + i, first + i + 1);
}

}  // namespace

static std::shared_ptr<Mesh> CylinderShape(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    b.Sheet(1, segments, [&](float u, float v, Vector3& p, Vector3& n) {
        const float phi = u * kTau;
        n = {std::cos(phi), 0, std::sin(phi)};
        // A single row of quads has v at exactly 0 or 1, so comparing with 0.5 just tells the top
        // rim from the bottom one.
        p = {radius * n.x, v < 0.5f ? h : -h, radius * n.z};
    });
    Cap(b, radius, h, 1.0f, segments);
    Cap(b, radius, -h, -1.0f, segments);
    return b.Done("Cylinder");
}

static std::shared_ptr<Mesh> ConeShape(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    // The side normal leans up by the slope: perpendicular to the line from rim to apex.
    const auto sideNormal = [&](float phi) {
        // From rim to apex the line goes radius inward and height up, so its perpendicular goes
        // height outward and radius up. With radius 3 and height 4 the line is (-3, 4) and the
        // normal (4, 3), whose dot product is 0.
        return Vec::Normalized({std::cos(phi) * height, radius, std::sin(phi) * height});
    };
    for (int i = 0; i < segments; ++i) {
        const float p0 = kTau * i / segments, p1 = kTau * (i + 1) / segments, pm = (p0 + p1) * 0.5f;
        // Each segment gets its own apex vertex, with the normal of its middle angle; one shared
        // apex could hold just one direction for all sides.
        const uint32_t apex = b.Vertex({0, h, 0}, sideNormal(pm), {0.5f, 1.0f});
        const uint32_t a = b.Vertex({radius * std::cos(p0), -h, radius * std::sin(p0)}, sideNormal(p0),
                                    {static_cast<float>(i) / segments, 0});
        const uint32_t c = b.Vertex({radius * std::cos(p1), -h, radius * std::sin(p1)}, sideNormal(p1),
                                    {static_cast<float>(i + 1) / segments, 0});
        b.Triangle(apex, a, c);
    }
    Cap(b, radius, -h, -1.0f, segments);
    return b.Done("Cone");
}

static std::shared_ptr<Mesh> TorusShape(float majorRadius, float minorRadius, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    Builder b;
    // Both directions close on themselves, so the last row and the last column repeat the first.
    // The normal points from the middle of the tube to its surface, which also gives the position
    // when scaled by minorRadius.
    b.Sheet(sides, segments, [&](float u, float v, Vector3& p, Vector3& n) {
        const float around = u * kTau, tube = v * kTau;
        n = {std::cos(tube) * std::cos(around), std::sin(tube), std::cos(tube) * std::sin(around)};
        p = Vector3(majorRadius * std::cos(around), 0, majorRadius * std::sin(around)) + n * minorRadius;
    });
    return b.Done("Torus");
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    b.Sheet(subdivisions, subdivisions, [&](float u, float v, Vector3& p, Vector3& n) {
        n = {0, 1, 0};
        // Row 0 lies at +depth / 2, so the texture's v grows with z. Two subdivisions give 3 * 3
        // vertices and 8 triangles.
        p = {(u - 0.5f) * width, 0, (0.5f - v) * depth};
    });
    return b.Done("Plane");
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    Builder b;
    const float w = width * 0.5f, h = height * 0.5f;
    const Vector3 n(0, 0, -1);
    const uint32_t i0 = b.Vertex({-w, -h, 0}, n, {0, 0});
    const uint32_t i1 = b.Vertex({w, -h, 0}, n, {1, 0});
    const uint32_t i2 = b.Vertex({w, h, 0}, n, {1, 1});
    const uint32_t i3 = b.Vertex({-w, h, 0}, n, {0, 1});
    // The corners are listed for a face along +z, and Triangle swaps them to follow the -z normal.
    b.Quad(i0, i1, i2, i3);
    return b.Done("Quad");
}

// The round primitives' stand-ins for far views: the same shape at half and
// a quarter of the resolution, each kept only when it has fewer triangles
// than the level before. Round shapes keep at least eight sides so that they
// stay within 8 % of their width.
namespace {

std::shared_ptr<Mesh> WithLods(std::shared_ptr<Mesh> mesh, const std::function<std::shared_ptr<Mesh>(int)>& at) {
    const Mesh* previous = mesh.get();
    for (int level = 1; level <= static_cast<int>(std::size(Mesh::kLodScreenHeights)); ++level) {
        auto coarse = at(level);
        if (coarse->triangleCount() >= previous->triangleCount()) break;
        // Taken before the move below; moving the shared_ptr leaves the mesh itself where it is,
        // so the pointer stays good.
        previous = coarse.get();
        mesh->lods.push_back(std::move(coarse));
    }
    return mesh;
}

// Halves once per level but not below `least`, and never goes above the resolution asked for: 24
// at level 2 with least 8 gives max(6, 8) = 8, while 6 at level 1 gives max(3, 6) = 6.
int Reduced(int resolution, int level, int least) { return std::max(resolution >> level, std::min(least, resolution)); }

}  // namespace

std::shared_ptr<Mesh> Mesh::RoundedBox(const Vector3& size, float radius, int segments) {
    // With the default 3 segments, level 1 has 1 segment and level 2 has 0, which is the plain
    // box.
    return WithLods(RoundedBoxShape(size, radius, segments),
                    [&](int l) { return RoundedBoxShape(size, radius, Reduced(segments, l, 0)); });
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    // The default 16 by 10 goes to 8 by 5 and then 8 by 4, or 288, 64 and 48 triangles.
    return WithLods(SphereShape(radius, segments, rings),
                    [&](int l) { return SphereShape(radius, Reduced(segments, l, 8), Reduced(rings, l, 4)); });
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int rings) {
    return WithLods(CapsuleShape(radius, height, segments, rings), [&](int l) {
        return CapsuleShape(radius, height, Reduced(segments, l, 8), Reduced(rings, l, 1));
    });
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    return WithLods(CylinderShape(radius, height, segments),
                    [&](int l) { return CylinderShape(radius, height, Reduced(segments, l, 8)); });
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    return WithLods(ConeShape(radius, height, segments),
                    [&](int l) { return ConeShape(radius, height, Reduced(segments, l, 8)); });
}

std::shared_ptr<Mesh> Mesh::Torus(float majorRadius, float minorRadius, int segments, int sides) {
    // The default 8 sides are already at the minimum, so the savings come from the segments alone:
    // 24, 12, 8.
    return WithLods(TorusShape(majorRadius, minorRadius, segments, sides), [&](int l) {
        return TorusShape(majorRadius, minorRadius, Reduced(segments, l, 8), Reduced(sides, l, 8));
    });
}

}  // namespace engine
