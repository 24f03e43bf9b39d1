/*
 * Checks how JSON files become data: by resource path through Resources, read ahead on worker
 * threads through JsonPrefetch, and field by field through DataReader. The fixture writes small
 * files to a temporary folder and makes it the resource root, so the tests work on real files,
 * sound and faulty. The root, the prefetched data and the fault list are static state shared
 * between tests, which is why tests reset or drain what they use. Faulty input gives none or a
 * fallback value, and the reader keeps a message about it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/DataReader.h"
#include "engine/core/JsonPrefetch.h"
#include "engine/core/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Tiny {
    int slots = 0;
    std::string name;
    // Returns a Tiny even after a fault; the reader holds the fault, and Load then gives none. The
    // 12 in bad.json is such a case, being above the limit of 9.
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
        // The process id keeps test runs that overlap in time apart. Tests within one process
        // share the name, so TearDown has to remove the folder.
        dir = fs::temp_directory_path() / ("zintaro-res-" + std::to_string(::getpid()));
        // Must come before the writes: an ofstream creates a file but not the folders above it,
        // and Write would fail without a word.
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
    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // when Write returns. An existing file is replaced.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    fs::path dir;
};

TEST_F(ResourcesTest, LoadsTypedDataByResourcePath) {
    auto t = Resources::Load<Tiny>("Sub/good");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->slots, 4);
    EXPECT_EQ(t->name, "Park");
    // Compares addresses, not contents: the second load has to hand out the same object.
    EXPECT_EQ(Resources::Load<Tiny>("Sub/good").get(), t.get());  // cached
}

TEST_F(ResourcesTest, FaultyFilesGiveNone) {
    // Three different failures: bad.json is valid JSON with a value out of range, broken.json does
    // not parse, and missing.json does not exist.
    EXPECT_FALSE(Resources::Load<Tiny>("bad"));
    EXPECT_EQ(Resources::LoadJson("broken"), nullptr);
    EXPECT_EQ(Resources::LoadJson("missing"), nullptr);
}

TEST_F(ResourcesTest, PathsCannotLeaveTheDataFolder) {
    // A leading "..", an absolute path, a ".." further in, a backslash and an empty path are each
    // refused.
    for (const char* p : {"../etc/passwd", "/etc/passwd", "Sub/../../x", "a\\b", ""})
        EXPECT_FALSE(Resources::FilePath(p)) << p;
    // No such file is written by the fixture: FilePath judges the form of the path, not whether
    // something is there.
    EXPECT_TRUE(Resources::FilePath("Difficulty/Difficulty1"));
}

// Data read ahead on worker threads is handed out as a read on the main
// thread would give it, once; faults are still reported by the reader that meets them.
TEST_F(ResourcesTest, PrefetchedDataReadsAsItWouldFromTheDisk) {
    Resources::Prefetch({"Sub/good", "bad", "broken", "missing"});
    const auto good = Resources::ReadJson("Sub/good");
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, nlohmann::json::parse(R"({"slots": 4, "name": "Park"})"));
    // Handed out once: the next read goes to the disk and sees what is there now.
    Write("Sub/good.json", R"({"slots": 5, "name": "Dock"})");
    EXPECT_EQ((*Resources::ReadJson("Sub/good"))["slots"], 5);
    // The typed loader checks prefetched data like any other.
    EXPECT_FALSE(Resources::Load<Tiny>("bad"));

    // The list is static, and the load of "bad" just above may have added to it; from here on it
    // holds the next two reads alone.
    DataReader::ResetFaultCount();
    EXPECT_FALSE(Resources::ReadJson("broken"));
    EXPECT_FALSE(Resources::ReadJson("missing"));
    ASSERT_EQ(DataReader::Faults().size(), 2u);
    EXPECT_NE(DataReader::Faults()[0].find("broken.json:1:"), std::string::npos) << DataReader::Faults()[0];
    EXPECT_NE(DataReader::Faults()[0].find("not valid JSON"), std::string::npos);
    EXPECT_NE(DataReader::Faults()[1].find("missing.json can't be opened"), std::string::npos) << DataReader::Faults()[1];
    // Failed reads count as taken too: the four prefetched names have each been read by now.
    EXPECT_TRUE(JsonPrefetch::Untaken().empty());
    DataReader::ResetFaultCount();
}

TEST_F(ResourcesTest, APrefetchedFileChangedBeforeItIsReadIsReadAfresh) {
    Resources::Prefetch({"Sub/good"});
    // Makes sure the old contents have been read ahead before the file changes. Without it a
    // worker might read the new text, and the test would pass without testing anything.
    JsonPrefetch::Wait();
    Write("Sub/good.json", R"({"slots": 7, "name": "Harbour"})");  // another size than the one read
    const auto json = Resources::ReadJson("Sub/good");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["name"], "Harbour");
}

TEST_F(ResourcesTest, WhatNobodyReadIsDroppedWithANewRootOrTheEndOfThePrefetch) {
    Resources::Prefetch({"Sub/good", "bad"});
    // Asked without a Wait, so the count has to be right whether or not the workers are done.
    EXPECT_EQ(JsonPrefetch::Untaken().size(), 2u);
    Resources::EndPrefetch();
    EXPECT_TRUE(JsonPrefetch::Untaken().empty());

    Resources::Prefetch({"Sub/good"});
    const fs::path other = dir / "Other";
    // The new root has a file at the same resource path, so data left over from the old root would
    // show as "Park" instead of "Other".
    fs::create_directories(other / "Sub");
    std::ofstream(other / "Sub/good.json") << R"({"slots": 2, "name": "Other"})";
    Resources::SetRoot(other.string());
    EXPECT_TRUE(JsonPrefetch::Untaken().empty());
    EXPECT_EQ((*Resources::ReadJson("Sub/good"))["name"], "Other");
}

TEST(DataReaderTest, FaultsNameTheFileTheFieldAndWhatWasExpected) {
    const auto j = nlohmann::json::parse(R"({"worlds": [{"slots": [1, 2], "speed": "fast", "color": "#12"}]})");
    // The path serves as the label in messages; the JSON comes from the literal above, so no such
    // file is needed.
    DataReader r("data/Worlds.json");
    const auto& world = (*r.Array(j, "", "worlds", 1))[0];
    const std::string where = DataReader::Index("worlds", 0);
    EXPECT_EQ(r.Array(world, where, "slots", 9), nullptr);
    // A fault gives the fallback and reading goes on, so one pass gathers the faults in the order
    // of the reads.
    EXPECT_EQ(r.Float(world, where, "speed", 2.5f), 2.5f);
    r.ColorHex(world, where, "color");
    r.Int(world, where, "missing");
    // An absent optional field is no fault, which is why five reads leave four errors.
    EXPECT_EQ(r.OptInt(world, where, "optional", 6), 6);
    ASSERT_EQ(r.errors().size(), 4u);
    EXPECT_EQ(r.errors()[0], "data/Worlds.json: worlds[0].slots: expected at least 9 entries, found 2");
    EXPECT_EQ(r.errors()[1], "data/Worlds.json: worlds[0].speed: expected a number, found \"fast\"");
    EXPECT_NE(r.errors()[2].find("worlds[0].color"), std::string::npos);
    EXPECT_EQ(r.errors()[3], "data/Worlds.json: worlds[0].missing: missing; expected an integer");
}

}  // namespace
