// The designer data the game ships with, and the faults a loader reports.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Resources.h"
#include "game/levels/BoardData.h"
#include "game/levels/ObstacleData.h"
#include "game/levels/ThemeManager.h"
#include "game/levels/World.h"
#include "game/levels/WorldData.h"
#include "game/levels/WorldList.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
namespace fs = std::filesystem;

namespace {

// Points the shared resource root at the shipped data before each test, so a path such as
// "worlds/WorldList" resolves to the real files. The root is static state that outlives a test,
// which is why the fixture that moves it elsewhere has to put it back.
class ShippedData : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(zintaro::test::DataDir().string()); }
};

}  // namespace

TEST_F(ShippedData, TheWorldListHoldsFourteenNormalAndFourBonusWorldsWithEveryStageDesigned) {
    // Opened before the load, so that errors logged while the list is read are counted here.
    zintaro::test::LogCapture logs;
    auto list = engine::Resources::Load<AbTestScriptable>("worlds/WorldList");
    ASSERT_TRUE(list);
    EXPECT_EQ(logs.Errors(), 0);
    int normal = 0, bonus = 0;
    std::set<std::string> titles;
    for (size_t i = 0; i < list->availableWorldPrefabs.size(); ++i) {
        const WorldPrefab& w = list->availableWorldPrefabs[i];
        auto data = engine::Resources::Load<WorldData>("worlds/" + w.info.name);
        ASSERT_TRUE(data) << w.info.name;
        // The insert reports false for a title already in the set, which catches two worlds
        // sharing one. The same set drives the translation check at the end of the test.
        EXPECT_TRUE(titles.insert(data->title).second) << w.info.name << ": a title another world has";
        if (w.info.IsBonusWorld) {
            ++bonus;
            EXPECT_GE(data->path.size(), 9u) << w.info.name;
            EXPECT_EQ(data->stages.size(), 1u) << w.info.name;
        } else {
            ++normal;
            // A normal world has 4 to 7 slots and a bonus world at least 9, so a path of 8 fits
            // neither kind.
            EXPECT_GE(data->path.size(), 4u) << w.info.name;
            EXPECT_LE(data->path.size(), 7u) << w.info.name;
            // The ladder plays 3 stages in the first world and 5 in every later one: none is generated.
            EXPECT_EQ(data->stages.size(), i == 0 ? 3u : 5u) << w.info.name;
        }
        for (const SlotData& slot : data->path) EXPECT_GE(slot.spots.size(), 3u) << w.info.name;
        EXPECT_FALSE(data->decorations.empty()) << w.info.name;
    }
    // These are lower bounds: adding worlds keeps the test passing, while dropping below 14 normal
    // or 4 bonus worlds fails it.
    EXPECT_GE(normal, 14);
    EXPECT_GE(bonus, 4);
    // The first world has no obstacles: a new player learns on an open board.
    EXPECT_TRUE(engine::Resources::Load<WorldData>("worlds/" + list->availableWorldPrefabs[0].info.name)->obstacles.empty());
    EXPECT_FALSE(list->endlessStages.empty());

    // Every world's name is translated in every language.
    for (const auto& entry : fs::directory_iterator(zintaro::test::DataDir() / "localization")) {
        // The language code is the file name without its extension. The file with the stem
        // "languages" sits in the same folder but is not held to the titles.
        const std::string lang = entry.path().stem().string();
        if (lang == "languages") continue;
        auto table = engine::Resources::LoadJson("localization/" + lang);
        ASSERT_TRUE(table) << lang;
        for (const std::string& title : titles) {
            // A table without "terms" becomes an empty object here, so each title is reported as a
            // missing translation instead of the lookup throwing.
            const nlohmann::json terms = table->value("terms", nlohmann::json::object());
            // The key has to be looked for first: on a const json object, operator[] must not be
            // used with a key that is absent.
            const auto* text = terms.contains(title) ? &terms[title] : nullptr;
            // The order of the conditions matters. The pointer is tested before it is followed,
            // and the type before get<std::string>(), which throws on a value that is not a
            // string.
            EXPECT_TRUE(text && text->is_string() && !text->get<std::string>().empty()) << lang << ": " << title;
        }
    }
}

TEST_F(ShippedData, TheBoardPlaysTheThirteenAnimationsAsLoopingClipsThatMoveIt) {
    auto board = engine::Resources::Load<BoardData>("board/Board");
    ASSERT_TRUE(board);
    ASSERT_TRUE(board->animations);
    const auto& layer = board->animations->layers.at(0);
    for (auto name : World::BOARD_ANIMATIONS) {
        // A negative index means the layer has no state of that name. The assertion has to come
        // before the cast below, where a negative number would turn into a huge index.
        const int index = layer.FindState(name);
        ASSERT_GE(index, 0) << name;
        const auto& state = layer.states[static_cast<size_t>(index)];
        ASSERT_TRUE(state.motion) << name;
        EXPECT_TRUE(state.loop) << name;
        // The animated ones ("A...") move the board; the still ones hold one place.
        const auto& keys = state.motion->tracks().at(0).curve;
        // Compares two booleans, so it checks both directions: a name beginning with "A", such as
        // "AV", needs at least three keys, and any other, such as "SMiddle", may have at most two.
        // Only the first track of the clip is looked at.
        EXPECT_EQ(name.front() == 'A', keys.keys().size() > 2) << name;
    }
    // Entry 0 lies on the smaller-x side of the aim point and entry 1 on the larger-x side, so
    // swapping the two in the data fails here.
    EXPECT_LT(board->alternativeTargets[0].x, board->aimPoint.x);
    EXPECT_GT(board->alternativeTargets[1].x, board->aimPoint.x);
}

TEST_F(ShippedData, FiveObstaclesOfBreakableSolidAndLoosePartsWithSeveralMovements) {
    // Gathered over all the obstacles together: a single template need not contain each kind of
    // part, but the folder as a whole must show exactly three.
    std::set<ObstaclePieceData::Kind> kinds;
    int templates = 0;
    for (const auto& entry : fs::directory_iterator(zintaro::test::DataDir() / "obstacles")) {
        const std::string name = entry.path().stem().string();
        auto o = engine::Resources::Load<ObstacleData>("obstacles/" + name);
        ASSERT_TRUE(o) << name;
        ++templates;
        EXPECT_GE(o->animations.size(), 2u) << name;
        for (const auto& p : o->pieces) kinds.insert(p.kind);
        // Checks the second way in as well: the name must resolve through the prefab loader and
        // not just parse as data.
        EXPECT_TRUE(LoadObstaclePrefab(name)) << name;
    }
    EXPECT_GE(templates, 5);
    EXPECT_EQ(kinds.size(), 3u);
}

TEST_F(ShippedData, EveryWorldOfTheFirstPassHasASkyOfItsOwn) {
    // The theme moves on with every completed world, so the first pass through
    // the list meets a different sky in each world while the themes last.
    auto themes = engine::Resources::Load<ThemeList>("themes/Themes");
    auto list = engine::Resources::Load<AbTestScriptable>("worlds/WorldList");
    ASSERT_TRUE(themes);
    ASSERT_TRUE(list);
    // With fewer themes than worlds, the themes would wrap round before the first pass was over
    // and a sky would come back.
    EXPECT_GE(themes->themes.size(), list->availableWorldPrefabs.size());
    // The key is the red, green and blue of the top, middle and bottom sky, nine floats compared
    // exactly. Two themes with the same nine values collapse into one entry and make the set
    // smaller than the list.
    std::set<std::array<float, 9>> skies;
    for (const Theme& t : themes->themes)
        skies.insert({t.topSky.r, t.topSky.g, t.topSky.b, t.midSky.r, t.midSky.g, t.midSky.b, t.bottomSky.r, t.bottomSky.g,
                      t.bottomSky.b});
    EXPECT_EQ(skies.size(), themes->themes.size());
}

namespace {

// A data folder of one world file, for the loader's fault reports.
class WorldFaults : public ::testing::Test {
protected:
    // Gives each test a small data root of its own. The obstacles are needed because stages refer
    // to them by name, as the cases with "Bricks" do.
    void SetUp() override {
        // The obstacles and decorations of the shipped data, plus the world under test.
        for (const char* folder : {"obstacles", "board", "worlds"}) fs::create_directories(dir / folder);
        fs::copy(zintaro::test::DataDir() / "obstacles", dir / "obstacles", fs::copy_options::recursive);
        // Of the shipped worlds folder just the decorations are copied. The world files are
        // written by the tests themselves.
        fs::copy_file(zintaro::test::DataDir() / "worlds" / "Decorations.json", dir / "worlds" / "Decorations.json");
        engine::Resources::SetRoot(dir.path().string());
    }
    // The temporary folder belongs to the fixture, so the static root must stop pointing at it
    // before the next test loads anything.
    void TearDown() override { engine::Resources::SetRoot(zintaro::test::DataDir().string()); }

    // Builds n slots as comma-separated JSON objects without the enclosing brackets, so callers
    // can put further slots in front. Slot i stands at z = i and has three spots, the fewest a
    // slot may have, so the slots themselves add no fault.
    static std::string Slots(int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += std::string(i ? "," : "") + R"({"position": [0, 0, )" + std::to_string(i) +
                   R"(], "ballTravelTime": 1.5, "spots": [[0, 0, 0], [-1, 0, 0], [1, 0, 0]]})";
        return out;
    }
    // Writes the text as worlds/Test.json, expects the load to fail and returns how many errors
    // mention that file. The capture comes from the caller, which can then search the same
    // messages for a particular field.
    int Load(const std::string& json, zintaro::test::LogCapture& logs) {
        zintaro::test::WriteFileBytes(dir / "worlds" / "Test.json", json);
        // The cases reuse the path "worlds/Test", so the cache is emptied to have the new text
        // read.
        engine::Resources::ClearCache();
        EXPECT_FALSE(engine::Resources::Load<WorldData>("worlds/Test"));
        return logs.Errors("Test.json");
    }
    zintaro::test::TempDir dir{"worlds"};
};

// The arguments are pasted in as raw JSON: bonus is the word true or false, while path and stages
// are list contents without brackets. The optional extra follows the stages' closing bracket and
// therefore has to begin with its own comma, as in , "obstacles": ["Castle"].
std::string WorldJson(const std::string& bonus, const std::string& path, const std::string& stages,
                  const std::string& extra = "") {
    return R"({"name": "Test", "title": "_WORLD_TEST", "isBonusWorld": )" + bonus + R"(, "walkingForward": true, "ground": "#808080",
               "path": [)" + path + R"(], "stages": [)" + stages + "]" + extra + "}";
}

// Replaces the first occurrence only. The text must contain from: otherwise find returns npos and
// replace throws std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Three stages, the fewest accepted for a normal world, each with a known board animation and no
// obstacle, so that the cases using them can put the fault elsewhere.
const std::string kStages = R"({"stageAnimation": "SMiddle"}, {"stageAnimation": "AV"}, {"stageAnimation": "AUpDown"})";

}  // namespace

TEST_F(WorldFaults, EachFaultNamesTheFileAndTheField) {
    struct Case {
        std::string json;
        std::string field;
    };
    // Each case breaks one rule and keeps the rest within range. The short slot, for instance, is
    // put before Slots(4), giving five slots in total, so the path length is fine and just the
    // spots of path[0] are at fault.
    const Case cases[] = {
        {WorldJson("false", Slots(8), kStages), "path: expected at most 7 slots"},
        {WorldJson("false", Slots(3), kStages), "path: expected at least 4 entries, found 3"},
        {WorldJson("true", Slots(8), R"({"stageAnimation": "AV"})"), "path: expected at least 9 entries, found 8"},
        {WorldJson("false", R"({"position": [0,0,0], "ballTravelTime": 1.5, "spots": [[0,0,0],[1,0,0]]},)" + Slots(4), kStages),
         "path[0].spots: expected at least 3 entries, found 2"},
        {WorldJson("false", Slots(5), R"({"stageAnimation": "Wobble"}, {"stageAnimation": "AV"}, {"stageAnimation": "AV"})"),
         "stages[0].stageAnimation: \"Wobble\" is not one of the board's 13 animations"},
        {WorldJson("false", Slots(5), R"({"stageAnimation": "AV", "obstacle": "Bricks", "obstacleAnimation": "Spin"},)"
                                  R"({"stageAnimation": "AV"}, {"stageAnimation": "AV"})"),
         "stages[0].obstacleAnimation: obstacle \"Bricks\" has no animation \"Spin\""},
        {WorldJson("false", Slots(5), kStages, R"(, "obstacles": ["Castle"])"), "obstacles[0]: no obstacle template \"Castle\""},
        {WorldJson("false", Slots(5), R"({"stageAnimation": "AV"})"), "stages: expected at least 3 entries, found 1"},
        {Replaced(WorldJson("false", Slots(5), kStages), "\"_WORLD_TEST\"", "\"Test\""),
         "title: expected a localisation key beginning with \"_\""},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the messages of earlier cases out of the counts.
        zintaro::test::LogCapture logs;
        EXPECT_GE(Load(c.json, logs), 1) << c.field;
        // Exactly one: the fault has to be reported, and not twice.
        EXPECT_EQ(logs.Errors(c.field), 1) << c.field;
    }
}

TEST_F(WorldFaults, AWorldListNamesTheWorldThatCannotBeUsed) {
    zintaro::test::WriteFileBytes(dir / "worlds" / "Good.json",
                                  WorldJson("false", Slots(5), kStages).replace(9, 4, "Good"));
    // Two slots are below the minimum of four, so this file exists but is refused. "Gone" in the
    // list below has no file at all, and both must be reported in the same form.
    zintaro::test::WriteFileBytes(dir / "worlds" / "Bad.json", WorldJson("false", Slots(2), kStages));
    zintaro::test::WriteFileBytes(dir / "worlds" / "WorldList.json", R"({"availableWorldPrefabs": ["Good", "Bad", "Gone"]})");
    zintaro::test::LogCapture logs;
    // One unusable world is enough to refuse the whole list. The two counts below show that the
    // loader still goes on past the first bad entry, so a designer sees both at once.
    EXPECT_FALSE(engine::Resources::Load<AbTestScriptable>("worlds/WorldList"));
    EXPECT_EQ(logs.Errors("WorldList.json: availableWorldPrefabs[1]: the world \"Bad\" can't be used"), 1);
    EXPECT_EQ(logs.Errors("WorldList.json: availableWorldPrefabs[2]: the world \"Gone\" can't be used"), 1);
}

TEST_F(WorldFaults, AnEndlessStageIsCheckedLikeAWorldsStage) {
    zintaro::test::WriteFileBytes(dir / "worlds" / "Good.json", WorldJson("false", Slots(5), kStages).replace(9, 4, "Good"));
    // Entry 0 pairs the obstacle with a movement it has, entry 1 with one it lacks, and entry 2
    // names an unknown board. The indexes in the messages have to match these positions.
    zintaro::test::WriteFileBytes(dir / "worlds" / "WorldList.json", R"({"availableWorldPrefabs": ["Good"],
        "endlessStages": [{"stageAnimation": "AV", "obstacle": "Bricks", "obstacleAnimation": "Still"},
                          {"stageAnimation": "AV", "obstacle": "Bricks", "obstacleAnimation": "Spin"},
                          {"stageAnimation": "Wobble"}]})");
    zintaro::test::LogCapture logs;
    EXPECT_FALSE(engine::Resources::Load<AbTestScriptable>("worlds/WorldList"));
    EXPECT_EQ(logs.Errors("WorldList.json: endlessStages[1].obstacleAnimation: obstacle \"Bricks\" has no animation \"Spin\""), 1);
    EXPECT_EQ(logs.Errors("WorldList.json: endlessStages[2].stageAnimation: \"Wobble\" is not one of"), 1);
    EXPECT_EQ(logs.Errors("endlessStages[0]"), 0);
}

TEST_F(WorldFaults, AnObstacleMovementMayAvoidOnlyTheBoardsAnimations) {
    // Two different faults: the first movement lists one valid board and one unknown, so the
    // message must point at index 1, and the second gives a plain string where a list belongs.
    zintaro::test::WriteFileBytes(dir / "obstacles" / "Test.json", R"({"name": "Test",
        "parts": [{"name": "Box", "kind": "solid", "shape": "box", "size": [1, 1, 1], "position": [0, 0, 0], "color": "#808080"}],
        "animations": [
          {"name": "Still", "length": 1.0, "notWithBoards": ["AUpDown", "Wobble"], "curves": []},
          {"name": "Also", "length": 1.0, "notWithBoards": "AUpDown", "curves": []}]})");
    engine::Resources::ClearCache();
    zintaro::test::LogCapture logs;
    EXPECT_FALSE(engine::Resources::Load<ObstacleData>("obstacles/Test"));
    EXPECT_EQ(logs.Errors("Test.json: animations[0].notWithBoards[1]: expected one of the board's 13 animations, found \"Wobble\""), 1);
    EXPECT_EQ(logs.Errors("Test.json: animations[1].notWithBoards"), 1);
}
