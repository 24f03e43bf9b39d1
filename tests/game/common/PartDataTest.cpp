// The one reader of primitive parts that the worlds and the characters share.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "game/common/PartData.h"

using namespace Korvane::Zintaro;
using engine::DataReader;

namespace {

// Checks how JSON becomes primitive parts, and what mesh and extent those parts give. Two rule
// sets run through the tests: scenery, which refuses slots and named bones, and a figure with two
// slots and two bones. Read leaves the faults in the caller's reader to be inspected, while One
// expects none and hands back the part. The later tests ask such parts for their mesh, compared by
// identity or triangle count, or for their size.
const PartRules kScenery = PartRules::Scenery();
const PartRules kWorn{PartDetail::Figure, {"skin", "shirt"}, {"Hips", "Head"}};

// "parts" is the root of the reported paths, so a fault in the second part's radius reads
// parts[1].radius. Malformed JSON would throw in parse before the reader sees it.
std::vector<PartData> Read(const char* json, const PartRules& rules, DataReader& reader) {
    return PartData::ArrayFromJson(nlohmann::json::parse(json), reader, "parts", rules);
}

PartData One(const char* json, const PartRules& rules) {
    DataReader reader("test.json");
    PartData p = PartData::FromJson(nlohmann::json::parse(json), reader, "part", rules);
    EXPECT_TRUE(reader.ok()) << reader.errors().front();
    return p;
}

}  // namespace

// Each fault names the file, the part's field and what was expected.
TEST(PartData, FaultsNameTheFileAndTheField) {
    struct Case {
        const char* json;
        PartRules rules;
        const char* field;
        const char* what;
    };
    // Just the first fault is compared, so order counts where a row has more than one: the scenery
    // part with slot "skin" has no colour either, yet the slot must be named first. The capsule
    // fails because its height of 0.6 is less than twice its radius, 2 * 0.5 = 1.
    const Case cases[] = {
        {R"([{"shape": "pyramid", "color": "#FFFFFF"}])", kScenery, "parts[0].shape", "\"pyramid\""},
        {R"([{"shape": "box", "size": [1, 1, 1], "color": "#FFFFFF"}, {"shape": "sphere", "color": "#FFFFFF"}])",
         kScenery, "parts[1].radius", "missing"},
        {R"([{"shape": "torus", "radius": 0.5, "color": "#FFFFFF"}])", kWorn, "parts[0].thickness", "missing"},
        {R"([{"shape": "sphere", "radius": 0, "color": "#FFFFFF"}])", kWorn, "parts[0].radius", "expected a number in"},
        {R"([{"shape": "capsule", "radius": 0.5, "height": 0.6, "color": "#FFFFFF"}])", kScenery,
         "parts[0].height", "twice as high"},
        {R"([{"shape": "sphere", "radius": 0.5}])", kScenery, "parts[0].color", "missing"},
        {R"([{"shape": "sphere", "radius": 0.5, "slot": "skin"}])", kScenery, "parts[0].slot", "not used here"},
        {R"([{"shape": "sphere", "radius": 0.5, "slot": "cape"}])", kWorn, "parts[0].slot", "skin, shirt"},
        {R"([{"shape": "sphere", "radius": 0.5, "slot": "skin", "color": "#FFFFFF"}])", kWorn, "parts[0]", "not both"},
        {R"([{"shape": "sphere", "radius": 0.5, "bone": "Head", "color": "#FFFFFF"}])", kScenery, "parts[0].bone",
         "not used here"},
        {R"([{"shape": "sphere", "radius": 0.5, "bone": "Tail", "color": "#FFFFFF"}])", kWorn, "parts[0].bone", "\"Tail\""},
        {R"([{"shape": "sphere", "radius": 0.5, "color": "#FFFFFF", "alpha": 2}])", kWorn, "parts[0].alpha",
         "expected a number in 0..1"},
        {R"([{"shape": "box", "color": "#FFFFFF", "size": [1, 2]}])", kScenery, "parts[0].size", "[x, y, z]"},
        {R"([{"color": "#FFFFFF"}])", kScenery, "parts[0].shape", "missing"},
        {R"([7])", kScenery, "parts[0]", "part object"},
        {R"({"shape": "sphere", "radius": 0.5})", kScenery, "parts", "array of parts"},
    };
    for (const Case& c : cases) {
        DataReader reader("worlds/Test.json");
        Read(c.json, c.rules, reader);
        // Leaves the test at once if nothing was reported, since front() on an empty list is
        // undefined.
        ASSERT_FALSE(reader.ok()) << c.json;
        const std::string& first = reader.errors().front();
        EXPECT_NE(first.find("worlds/Test.json"), std::string::npos) << first;
        EXPECT_NE(first.find(c.field), std::string::npos) << c.json << " -> " << first;
        EXPECT_NE(first.find(c.what), std::string::npos) << c.json << " -> " << first;
    }
}

TEST(PartData, ReadsEveryFieldAndKeepsTheDefaultsOfTheAbsentOnes) {
    const PartData worn = One(R"({"name": "Halo", "bone": "Head", "shape": "torus", "radius": 0.08, "thickness": 0.012,
        "position": [0, 0.2, 0], "rotation": [0, 90, 0], "scale": [1, 2, 1], "slot": "shirt",
        "emission": "#554400", "smooth": true, "alpha": 0.5})",
                              kWorn);
    EXPECT_EQ(worn.name, "Halo");
    EXPECT_EQ(worn.bone, "Head");
    EXPECT_EQ(worn.slot, "shirt");
    EXPECT_EQ(worn.shape, PartShape::Torus);
    EXPECT_FLOAT_EQ(worn.thickness, 0.012f);
    EXPECT_EQ(worn.rotation, engine::Vector3(0, 90, 0));
    EXPECT_EQ(worn.scale, engine::Vector3(1, 2, 1));
    EXPECT_TRUE(worn.smooth);
    // The part names a slot and no colour, yet its alpha is still stored in color.a.
    EXPECT_FLOAT_EQ(worn.color.a, 0.5f);

    // A bare box: unnamed, at the root, unscaled, opaque and flat; an empty bone is the root too.
    const PartData bare = One(R"({"shape": "box", "size": [1, 1, 1], "bone": "", "color": "#FF000080"})", kScenery);
    EXPECT_EQ(bare.name, "Part");
    EXPECT_TRUE(bare.bone.empty());
    EXPECT_EQ(bare.scale, engine::Vector3(1.0f));
    EXPECT_FALSE(bare.smooth);
    // The last two hex digits, 80, are 128 of 255, about 0.502.
    EXPECT_NEAR(bare.color.a, 128.0f / 255.0f, 1e-3f) << "without \"alpha\" the colour keeps its own";
}

// One cache for every owner: the same shape, size and cut is one mesh,
// whichever owner read it; a different cut is another mesh.
TEST(PartData, EqualPartsShareOneMeshAcrossOwners) {
    const char* sphere = R"({"shape": "sphere", "radius": 0.5, "color": "#FFFFFF"})";
    const PartData tree = One(sphere, kScenery);
    const PartData head =
        One(R"({"shape": "sphere", "radius": 0.5, "slot": "skin", "bone": "Head", "smooth": true})", kWorn);
    // Slot, bone, smooth and the rules all differ, but none of them alone makes another mesh. It
    // holds for the figure because a sphere of radius 0.5 is big enough to get the same cut as
    // scenery; at 0.06 it would have fewer triangles.
    EXPECT_EQ(tree.Mesh(), head.Mesh());
    EXPECT_EQ(tree.Mesh(), One(sphere, kScenery).Mesh());

    const PartData bigger = One(R"({"shape": "sphere", "radius": 0.6, "color": "#FFFFFF"})", kScenery);
    EXPECT_NE(tree.Mesh(), bigger.Mesh());
    // A torus is cut finer as scenery than on a figure.
    const char* ring = R"({"shape": "torus", "radius": 0.5, "thickness": 0.1, "color": "#FFFFFF"})";
    const auto sceneryRing = One(ring, kScenery).Mesh();
    const auto figureRing = One(ring, kWorn).Mesh();
    EXPECT_NE(sceneryRing, figureRing);
    EXPECT_GT(sceneryRing->triangleCount(), figureRing->triangleCount());
}

// Scenery keeps one cut at every size; a figure's small parts get fewer faces.
TEST(PartData, FiguresAreCutBySizeAndSceneryIsNot) {
    // Fills in a part by hand instead of reading JSON. Of the rules just the detail is passed on,
    // which is enough to choose the cut.
    const auto cut = [](float radius, const PartRules& rules) {
        PartData p;
        p.shape = PartShape::Sphere;
        p.radius = radius;
        p.detail = rules.detail;
        return p.Mesh()->triangleCount();
    };
    EXPECT_EQ(cut(0.02f, kScenery), cut(2.0f, kScenery));
    // Both steps are strict, so 0.02, 0.06 and 0.5 must fall into three different cuts.
    EXPECT_LT(cut(0.02f, kWorn), cut(0.06f, kWorn));
    EXPECT_LT(cut(0.06f, kWorn), cut(0.5f, kWorn));
}

TEST(PartData, ExtentCoversTheScaledShape) {
    struct Case {
        const char* json;
        engine::Vector3 extent;
    };
    // Extents are whole widths after scaling, not half sizes. The sphere is 2 * 0.5 = 1 wide, and
    // its y scale of 2 makes it 2 high. The torus radius runs to the middle of the tube and
    // thickness is the tube's own radius, so it is 2 * (0.5 + 0.1) = 1.2 across and 2 * 0.1 = 0.2
    // high. Rounding a box leaves its size as given, and a plane of height 0 still gets 0.01.
    const Case cases[] = {
        {R"({"shape": "box", "size": [1, 2, 3], "color": "#FFFFFF"})", {1, 2, 3}},
        {R"({"shape": "roundedBox", "size": [1, 2, 3], "radius": 0.1, "color": "#FFFFFF"})", {1, 2, 3}},
        {R"({"shape": "plane", "size": [2, 0, 4], "color": "#FFFFFF"})", {2, 0.01f, 4}},
        {R"({"shape": "sphere", "radius": 0.5, "scale": [1, 2, 1], "color": "#FFFFFF"})", {1, 2, 1}},
        {R"({"shape": "cylinder", "radius": 0.25, "height": 2, "color": "#FFFFFF"})", {0.5f, 2, 0.5f}},
        {R"({"shape": "torus", "radius": 0.5, "thickness": 0.1, "color": "#FFFFFF"})", {1.2f, 0.2f, 1.2f}},
    };
    for (const Case& c : cases) {
        const engine::Vector3 e = One(c.json, kScenery).Extent();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.extent[i], 1e-5f) << c.json;
    }
}
