#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/DataReader.h"
#include "engine/core/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Tiny {
    int slots = 0;
    std::string name;
    static Tiny FromJson(const nlohmann::json& j, DataReader& r) {
        Tiny t;
        t.slots = r.Int(j, "", "slots", 0, 1, 9);
        t.name = r.String(j, "", "name");
        return t;
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zintaro-res-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Sub");
        Write("Sub/good.json", R"({"slots": 4, "name": "Park"})");
        Write("bad.json", R"({"slots": 12})");
        Write("broken.json", "{nope");
        Resources::SetRoot(dir.string());
    }
    void TearDown() override {
        Resources::SetRoot("data");
        fs::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    fs::path dir;
};

TEST_F(ResourcesTest, LoadsTypedDataByResourcePath) {
    auto t = Resources::Load<Tiny>("Sub/good");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->slots, 4);
    EXPECT_EQ(t->name, "Park");
    EXPECT_EQ(Resources::Load<Tiny>("Sub/good").get(), t.get());  // cached
}

TEST_F(ResourcesTest, FaultyFilesGiveNone) {
    EXPECT_FALSE(Resources::Load<Tiny>("bad"));
    EXPECT_EQ(Resources::LoadJson("broken"), nullptr);
    EXPECT_EQ(Resources::LoadJson("missing"), nullptr);
}

TEST_F(ResourcesTest, PathsCannotLeaveTheDataFolder) {
    for (const char* p : {"../etc/passwd", "/etc/passwd", "Sub/../../x", "a\\b", ""})
        EXPECT_FALSE(Resources::FilePath(p)) << p;
    EXPECT_TRUE(Resources::FilePath("Difficulty/Difficulty1"));
}

TEST(DataReaderTest, FaultsNameTheFileTheFieldAndWhatWasExpected) {
    const auto j = nlohmann::json::parse(R"({"worlds": [{"slots": [1, 2], "speed": "fast", "color": "#12"}]})");
    DataReader r("data/Worlds.json");
    const auto& world = (*r.Array(j, "", "worlds", 1))[0];
    const std::string where = DataReader::Index("worlds", 0);
    EXPECT_EQ(r.Array(world, where, "slots", 9), nullptr);
    EXPECT_EQ(r.Float(world, where, "speed", 2.5f), 2.5f);
    r.ColorHex(world, where, "color");
    r.Int(world, where, "missing");
    EXPECT_EQ(r.OptInt(world, where, "optional", 6), 6);
    ASSERT_EQ(r.errors().size(), 4u);
    EXPECT_EQ(r.errors()[0], "data/Worlds.json: worlds[0].slots: expected at least 9 entries, found 2");
    EXPECT_EQ(r.errors()[1], "data/Worlds.json: worlds[0].speed: expected a number, found \"fast\"");
    EXPECT_NE(r.errors()[2].find("worlds[0].color"), std::string::npos);
    EXPECT_EQ(r.errors()[3], "data/Worlds.json: worlds[0].missing: missing; expected an integer");
}

}  // namespace
