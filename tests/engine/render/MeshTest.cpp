#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// One row of the table. Open shapes put 0 for the volume and its tolerance, which are then not
// read.
struct PrimitiveCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    bool closed;
    float volume;  // analytic volume of the smooth shape (closed shapes only)
    float volumeTolerance;  // relative: the facets cut inside the curved surface
    // Exact, with the copies at seams and hard edges counted: a box has 6 faces of 4, so 24, and a
    // sphere of 24 by 16 has 25 * 17, so 425.
    size_t vertices;
    // 0 means that the exact number is not checked, only that there are some.
    size_t triangles;
    size_t lods;  // coarser stand-ins built with it
};

constexpr float kPi = 3.14159265f;

const PrimitiveCase kPrimitives[] = {
    {"Box", [] { return Mesh::Box({2, 1, 3}); }, true, 6.0f, 1e-4f, 24, 12, 0},
    {"RoundedBox", [] { return Mesh::RoundedBox({2, 1, 3}, 0.2f, 3); }, true,
     // box minus the edges and corners cut away by rounding
     6.0f - (4 - kPi) * 0.04f * (1.6f + 0.6f + 2.6f) - (8 - 4.0f / 3 * kPi) * 0.008f, 0.01f, 6 * 8 * 8, 0, 2},
    {"Sphere", [] { return Mesh::Sphere(0.5f, 24, 16); }, true, 4.0f / 3 * kPi * 0.125f, 0.03f, 25 * 17, 0, 2},
    {"Capsule", [] { return Mesh::Capsule(0.5f, 2.0f, 24, 8); }, true,
     kPi * 0.25f * 1.0f + 4.0f / 3 * kPi * 0.125f, 0.03f, 25 * 18, 0, 2},
    {"Cylinder", [] { return Mesh::Cylinder(0.5f, 1.0f, 24); }, true, kPi * 0.25f, 0.02f, 50 + 2 * 26, 96, 2},
    {"Cone", [] { return Mesh::Cone(0.5f, 1.0f, 24); }, true, kPi * 0.25f / 3, 0.02f, 72 + 26, 48, 2},
    // A 12-sided tube holds 12/(2 pi) sin(2 pi/12) = 95.5% of the round one.
    {"Torus", [] { return Mesh::Torus(0.5f, 0.15f, 32, 12); }, true, 2 * kPi * kPi * 0.5f * 0.0225f, 0.06f,
     33 * 13, 32 * 12 * 2, 2},
    {"Plane", [] { return Mesh::Plane(2, 2, 4); }, false, 0, 0, 25, 32, 0},
    {"Quad", [] { return Mesh::Quad(1, 2); }, false, 0, 0, 4, 2, 0},
};

// Each TEST_P of this name runs once for each row of the table.
class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

// Validate comes first and stops the test on failure, since the later tests use the indices
// without checking them.
TEST_P(Primitives, AreWellFormedWithUnitNormals) {
    const auto mesh = GetParam().make();
    std::string why;
    ASSERT_TRUE(mesh->Validate(&why)) << why;
    EXPECT_EQ(mesh->vertexCount(), GetParam().vertices);
    if (GetParam().triangles) {
        EXPECT_EQ(mesh->triangleCount(), GetParam().triangles);
    }
    EXPECT_GT(mesh->triangleCount(), 0u);
    ASSERT_EQ(mesh->normals.size(), mesh->vertexCount());
    ASSERT_EQ(mesh->uv.size(), mesh->vertexCount());
    for (const auto& n : mesh->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

TEST_P(Primitives, FacesPointTheWayTheirNormalsDo) {
    const auto mesh = GetParam().make();
    const auto& v = mesh->vertices;
    const auto& n = mesh->normals;
    for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
        const uint32_t a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
        const Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
        // Smooth normals differ from corner to corner and from the face, so the three are added
        // and only the side they point to is compared. A flipped triangle gives a negative result.
        EXPECT_GT(glm::dot(face, n[a] + n[b] + n[c]), 0.0f) << "triangle " << i / 3;
    }
}

// Positions rounded so that the seams' duplicated vertices weld together.
using Key = std::tuple<long, long, long>;
// Rounds to steps of 0.0001, so 0.5 and 0.50001 both become 5000. Without this, tiny differences
// between two copies of a seam vertex would look like a hole.
Key KeyOf(const Vector3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Every edge used once each way (no holes, no flipped faces); returns the enclosed volume.
float CheckClosedAndMeasureVolume(const Mesh& mesh) {
    // The key is a pair of points in order, so an edge from P to Q and one from Q to P are counted
    // apart.
    std::map<std::pair<Key, Key>, int> edges;
    float volume = 0.0f;
    const auto& v = mesh.vertices;
    for (size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const Vector3 p[3] = {v[mesh.triangles[i]], v[mesh.triangles[i + 1]], v[mesh.triangles[i + 2]]};
        // The remainder leads from the last corner back to the first, giving the edges 0-1, 1-2
        // and 2-0.
        for (int k = 0; k < 3; ++k) ++edges[{KeyOf(p[k]), KeyOf(p[(k + 1) % 3])}];
        // Divergence theorem: outward faces add up to a positive volume.
        volume += glm::dot(p[0], glm::cross(p[1], p[2])) / 6.0f;
    }
    // In a closed surface two neighbouring triangles run along their shared edge in opposite
    // directions. A count of 2 one way means a flipped or doubled face, and a missing way back
    // means an open edge. These are EXPECTs, so the volume is still returned after a failure.
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << "an edge is used twice in the same direction";
        const auto back = edges.find({edge.second, edge.first});
        EXPECT_TRUE(back != edges.end() && back->second == 1) << "an edge has no twin: the surface has a hole";
    }
    return volume;
}

TEST_P(Primitives, ClosedShapesHaveEveryEdgeOnceEachWayAndEncloseTheirVolume) {
    if (!GetParam().closed) GTEST_SKIP() << "open surface";
    const auto mesh = GetParam().make();
    // The tolerance is a share of the volume: the sphere's 0.5236 at 0.03 may be off by about
    // 0.0157.
    EXPECT_NEAR(CheckClosedAndMeasureVolume(*mesh), GetParam().volume, GetParam().volume * GetParam().volumeTolerance);
}

TEST_P(Primitives, StandInsAreCoarserVersionsOfTheSameShape) {
    const auto mesh = GetParam().make();
    ASSERT_EQ(mesh->lods.size(), GetParam().lods);
    const Mesh* previous = mesh.get();
    for (const auto& lod : mesh->lods) {
        SCOPED_TRACE(lod->triangleCount());
        std::string why;
        ASSERT_TRUE(lod->Validate(&why)) << why;
        EXPECT_LT(lod->triangleCount(), previous->triangleCount());
        EXPECT_TRUE(lod->lods.empty());
        // Coarser facets cut further inside, but the shape keeps its size.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(lod->bounds().size()[axis], mesh->bounds().size()[axis], 0.1f * mesh->bounds().size()[axis]);
        if (GetParam().closed) {
            // Allows a quarter of the volume, far more than for the full mesh, since fewer facets
            // cut off more. The surface must still be closed.
            EXPECT_NEAR(CheckClosedAndMeasureVolume(*lod), GetParam().volume, GetParam().volume * 0.25f);
        }
        previous = lod.get();
    }
}

TEST_P(Primitives, BoundsHoldEveryVertex) {
    const auto mesh = GetParam().make();
    const BoundingBox& b = mesh->bounds();
    for (const auto& p : mesh->vertices) {
        // The small slack takes up rounding between the stored bounds and the vertices.
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, b.min - 1e-5f)));
        EXPECT_TRUE(glm::all(glm::lessThanEqual(p, b.max + 1e-5f)));
    }
}

// Names each run after its row, so a failure tells which shape it was.
INSTANTIATE_TEST_SUITE_P(All, Primitives, ::testing::ValuesIn(kPrimitives),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, PrimitivesHaveTheirSizesAndFacing) {
    EXPECT_EQ(Mesh::Box({2, 1, 3})->bounds().size(), Vector3(2, 1, 3));
    const auto capsule = Mesh::Capsule(0.25f, 1.5f);
    // A capsule's height includes its round ends, and its width is twice the radius.
    EXPECT_NEAR(capsule->bounds().size().y, 1.5f, 1e-5f);
    EXPECT_NEAR(capsule->bounds().size().x, 0.5f, 1e-3f);
    const auto cone = Mesh::Cone(0.5f, 2.0f);
    // The cone is centred on its height: 2 tall means from -1 to 1.
    EXPECT_NEAR(cone->bounds().max.y, 1.0f, 1e-5f);
    EXPECT_NEAR(cone->bounds().min.y, -1.0f, 1e-5f);
    const auto plane = Mesh::Plane(), quad = Mesh::Quad();
    for (const auto& n : plane->normals) EXPECT_EQ(n, Vector3(0, 1, 0));
    for (const auto& n : quad->normals) EXPECT_EQ(n, Vector3(0, 0, -1));
    // A rounded box too small for its radius becomes a capsule-like shape, never inside out.
    const auto tiny = Mesh::RoundedBox({0.2f, 0.2f, 0.2f}, 5.0f, 2);
    // The radius of 5 has to be cut down to fit, since the size asked for is kept. A radius of 0
    // gives the 24 vertices of a plain box.
    EXPECT_NEAR(tiny->bounds().size().x, 0.2f, 1e-4f);
    EXPECT_EQ(Mesh::RoundedBox({1, 1, 1}, 0.0f)->vertexCount(), 24u);
}

TEST(MeshTest, CombinePlacesAndTintsItsPartsAndKeepsMirroredPartsOutward) {
    auto box = Mesh::Box();
    const Matrix4 up = glm::translate(Matrix4(1.0f), Vector3(0, 2, 0));
    const Matrix4 mirrored = glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1));
    // The last part has no mesh and is skipped, so two boxes of 24 vertices and 12 triangles make
    // 48 and 24. Scaling x by -1 turns the winding over, so Combine has to reorder that part's
    // indices to keep its faces outward.
    const auto combined = Mesh::Combine({{box, up, Color(1, 0, 0, 1)}, {box, mirrored, Color(0, 0, 1, 1)}, {nullptr}});
    ASSERT_EQ(combined->vertexCount(), 48u);
    ASSERT_EQ(combined->triangleCount(), 24u);
    EXPECT_TRUE(combined->Validate());
    // The unit box reaches 0.5 above its centre, which was moved up to 2.
    EXPECT_NEAR(combined->bounds().max.y, 2.5f, 1e-5f);
    // Parts follow each other in the order given, so the first vertex has the first tint and the
    // last vertex the second.
    EXPECT_EQ(combined->colors[0], Color(1, 0, 0, 1));
    EXPECT_EQ(combined->colors[47], Color(0, 0, 1, 1));
    const auto& v = combined->vertices;
    const auto& n = combined->normals;
    for (size_t i = 0; i < combined->triangles.size(); i += 3) {
        const uint32_t a = combined->triangles[i], b = combined->triangles[i + 1], c = combined->triangles[i + 2];
        EXPECT_GT(glm::dot(glm::cross(v[b] - v[a], v[c] - v[a]), n[a]), 0.0f) << "triangle " << i / 3;
    }
}

TEST(MeshTest, CombinedMeshesStandInWithTheirPartsStandIns) {
    const auto sphere = Mesh::Sphere(0.5f, 16, 10);        // two stand-ins
    const auto cylinder = Mesh::Cylinder(0.5f, 1.0f, 16);  // one: 8 segments is its least
    const auto box = Mesh::Box();                          // none
    ASSERT_EQ(sphere->lods.size(), 2u);
    ASSERT_EQ(cylinder->lods.size(), 1u);
    const Matrix4 up = glm::translate(Matrix4(1.0f), Vector3(0, 2, 0));
    const auto combined = Mesh::Combine({{sphere}, {cylinder, up}, {box, up}});
    // As many levels as the part with the most has, here the sphere's two.
    ASSERT_EQ(combined->lods.size(), 2u);
    EXPECT_EQ(combined->lods[0]->triangleCount(),
              sphere->lods[0]->triangleCount() + cylinder->lods[0]->triangleCount() + box->triangleCount());
    // A part out of stand-ins keeps its coarsest.
    EXPECT_EQ(combined->lods[1]->triangleCount(),
              sphere->lods[1]->triangleCount() + cylinder->lods[0]->triangleCount() + box->triangleCount());
    EXPECT_NEAR(combined->lods[1]->bounds().max.y, combined->bounds().max.y, 1e-4f);

    combined->SetColor(Color(0, 1, 0, 1));
    for (const auto& lod : combined->lods) EXPECT_EQ(lod->colors.back(), Color(0, 1, 0, 1));
    EXPECT_TRUE(Mesh::Combine({{box}})->lods.empty());
}

TEST(MeshTest, TheStandInFollowsHowMuchOfTheViewTheMeshCovers) {
    const auto sphere = Mesh::Sphere();
    // The limits are shares of the view's height, the larger first. A mesh exactly at a limit
    // keeps the finer version, and just below it, at 0.99 of the limit, the next one is used. A
    // share of 2 means taller than the view.
    const float near = Mesh::kLodScreenHeights[0], far = Mesh::kLodScreenHeights[1];
    const struct {
        float fraction;
        const Mesh* expected;
    } cases[] = {{2.0f, sphere.get()},
                 {near, sphere.get()},
                 {near * 0.99f, sphere->lods[0].get()},
                 {far, sphere->lods[0].get()},
                 {far * 0.99f, sphere->lods[1].get()},
                 {0.0f, sphere->lods[1].get()}};
    for (const auto& c : cases) EXPECT_EQ(&sphere->ForScreenHeight(c.fraction), c.expected) << c.fraction;
    const auto box = Mesh::Box();
    EXPECT_EQ(&box->ForScreenHeight(0.0f), box.get());
}

TEST(MeshTest, FlattenedMeshesGiveEachTriangleItsFaceNormal) {
    const auto flat = Mesh::Sphere(1.0f, 8, 6)->Flattened();
    // No vertex is shared any more, so each triangle can have a normal of its own. The loop relies
    // on the vertices lying in triangle order, using the same i for both.
    EXPECT_EQ(flat->vertexCount(), flat->triangleCount() * 3);
    for (size_t i = 0; i < flat->triangles.size(); i += 3) {
        const auto& n = flat->normals;
        EXPECT_EQ(n[i], n[i + 1]);
        EXPECT_EQ(n[i], n[i + 2]);
        // The sphere is centred on the origin, so a corner's position is also its outward
        // direction.
        EXPECT_GT(glm::dot(n[i], flat->vertices[i]), 0.0f) << "the face points out of the sphere";
    }
}

TEST(MeshTest, ValidateNamesWhatIsWrongAndEditsBumpTheVersion) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices allow the indices 0 to 2, so 3 is just past the end.
    m.triangles = {0, 1, 3};
    std::string why;
    EXPECT_FALSE(m.Validate(&why));
    EXPECT_EQ(why, "an index is out of range");
    // The indices are made valid first, so that Validate gets as far as the colours: one for three
    // vertices.
    m.triangles = {0, 2, 1};
    m.colors = {Color::White()};
    EXPECT_FALSE(m.Validate(&why));
    EXPECT_EQ(why, "colors do not match the vertices");
    m.colors.clear();
    // Taken right before the call, so that only RecalculateNormals can account for the rise.
    const uint64_t before = m.version();
    m.RecalculateNormals();
    EXPECT_GT(m.version(), before);
    EXPECT_EQ(m.normals[0], Vector3(0, 0, -1));  // cross(b - a, c - a) for a=(0,0,0), b=(0,1,0), c=(1,0,0)
}

}  // namespace
