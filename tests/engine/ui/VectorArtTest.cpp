#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/ui/VectorArt.h"

using namespace engine;

namespace {

uint8_t AlphaAt(const UiTexture& t, int x, int y) {
    return t.rgba()[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4 + 3];
}

TEST(VectorArtTest, EveryIconOfTheGameLoadsAndPaintsSomething) {
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    const VectorArt& art = VectorArt::Default();
    const auto names = art.names();
    for (const char* required : {"gem", "key", "chest", "trophy", "crown", "arrow_left", "arrow_right", "panel", "bar", "badge"})
        EXPECT_NE(art.Find(required), nullptr) << required;
    for (const auto& name : names) {
        const Sprite s = art.GetSprite(name, 32);
        ASSERT_TRUE(s.texture) << name;
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opaque += AlphaAt(*s.texture, x, y) > 128;
        EXPECT_GT(opaque, 20) << name << " is nearly empty";
    }
    EXPECT_FALSE(art.GetSprite("no-such-icon").texture);
}

TEST(VectorArtTest, ShapesCoverWhatTheyDescribeWithSoftEdges) {
    const auto j = nlohmann::json::parse(R"({"icons": {"dot": {"shapes": [{"circle": [0.5, 0.5, 0.25], "color": "#FF0000"}]}}})");
    DataReader r("icons.json");
    VectorArt art = VectorArt::FromJson(j, r);
    ASSERT_TRUE(r.ok());
    auto tex = art.Find("dot")->Rasterize(64);
    EXPECT_EQ(AlphaAt(*tex, 32, 32), 255);
    EXPECT_EQ(AlphaAt(*tex, 2, 2), 0);
    int soft = 0;  // rim pixels partly covered
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) soft += AlphaAt(*tex, x, y) > 0 && AlphaAt(*tex, x, y) < 255;
    EXPECT_GT(soft, 40);
    EXPECT_LT(soft, 200);
    EXPECT_EQ(tex->rgba()[(32 * 64 + 32) * 4 + 0], 255);
}

TEST(VectorArtTest, LaterShapesPaintOverEarlierOnesWherePaintedFirstRead) {
    // A red square, a green disc over its centre and a blue star over the disc's
    // middle; a yellow rect far off to the side that no other shape reaches.
    const auto j = nlohmann::json::parse(R"({"icons": {"stack": {"shapes": [
        {"rect": [0.1, 0.1, 0.9, 0.9], "color": "#FF0000"},
        {"circle": [0.5, 0.5, 0.3], "color": "#00FF00"},
        {"star": [0.5, 0.5, 0.12, 0.08, 5], "color": "#0000FF"},
        {"rect": [0.92, 0.0, 1.0, 0.05], "color": "#FFFF00"}]}}})");
    DataReader r("icons.json");
    VectorArt art = VectorArt::FromJson(j, r);
    ASSERT_TRUE(r.ok());
    auto tex = art.Find("stack")->Rasterize(100);
    EXPECT_FALSE(tex->painted()) << "nothing is painted before the pixels are read";
    EXPECT_EQ(tex->width, 100);
    struct Case {
        int x, y;
        uint8_t red, green, blue, alpha;
    } cases[] = {
        {15, 15, 255, 0, 0, 255},   // the square only
        {50, 72, 0, 255, 0, 255},   // the disc over the square
        {50, 50, 0, 0, 255, 255},   // the star over both
        {96, 1, 255, 255, 0, 255},  // the lone rect
        {2, 50, 0, 0, 0, 0},        // nothing
    };
    const std::vector<uint8_t>& px = tex->rgba();
    EXPECT_TRUE(tex->painted());
    for (const Case& c : cases) {
        const size_t i = (static_cast<size_t>(c.y) * 100 + static_cast<size_t>(c.x)) * 4;
        EXPECT_EQ(px[i + 0], c.red) << c.x << "," << c.y;
        EXPECT_EQ(px[i + 1], c.green) << c.x << "," << c.y;
        EXPECT_EQ(px[i + 2], c.blue) << c.x << "," << c.y;
        EXPECT_EQ(px[i + 3], c.alpha) << c.x << "," << c.y;
    }
}

// Once the renderer holds a copy, a painted icon lets its pixels go; read
// again it is painted again and keeps them from then on. Pixels given as
// they are can't be made again and are always kept.
TEST(VectorArtTest, AnIconLetGoIsPaintedAgainWhenReadAgain) {
    int calls = 0;
    auto icon = UiTexture::Deferred(2, 1, [&calls] {
        ++calls;
        return std::vector<uint8_t>(8, 77);
    });
    ASSERT_EQ(icon->rgba().size(), 8u);
    icon->ReleasePixels();
    EXPECT_TRUE(icon->painted());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(icon->rgba()[7], 77);
    EXPECT_EQ(calls, 2);
    icon->ReleasePixels();  // read back once after a release: kept
    EXPECT_EQ(icon->rgba().size(), 8u);
    EXPECT_EQ(calls, 2);

    auto plain = UiTexture::Make(1, 1, {1, 2, 3, 4});
    plain->ReleasePixels();
    EXPECT_EQ(plain->rgba(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(VectorArtTest, FaultsNameTheIconAndTheShape) {
    const auto j = nlohmann::json::parse(
        R"({"icons": {"bad": {"shapes": [{"circle": [0.5], "color": "#FF0000"}, {"blob": 1, "color": "red"}]}}})");
    DataReader r("data/ui/icons.json");
    VectorArt::FromJson(j, r);
    ASSERT_EQ(r.errors().size(), 3u);
    EXPECT_EQ(r.errors()[0], "data/ui/icons.json: icons.bad.shapes[0].circle: expected [cx, cy, r]");
    EXPECT_NE(r.errors()[1].find("icons.bad.shapes[1].color"), std::string::npos);
    EXPECT_NE(r.errors()[2].find("expected one of circle"), std::string::npos);
}

}  // namespace
