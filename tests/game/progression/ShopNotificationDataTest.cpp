/*
 * Pins down the exact JSON text a shop notification record is written as, and how much is rescued
 * from text that is damaged. Most tests call ToJson and FromJson directly on values; the last one
 * goes through Load and Save, with an in-memory store behind PlayerPrefs. Bad input is expected to
 * give an empty or partial record plus a warning, not a failure.
 */
#include "game/progression/ShopNotificationData.h"

#include <gtest/gtest.h>

#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/LogCapture.h"

namespace {

using Korvane::Zintaro::ShopNotificationData;

TEST(ShopNotificationData, EmptyRecordIsWrittenExactly) {
    EXPECT_EQ(ShopNotificationData{}.ToJson(), R"({"unusedSkins":[],"unusedBalls":[]})");
}

TEST(ShopNotificationData, WritesMembersInOrderWithoutWhiteSpaceAndReadsBack) {
    const ShopNotificationData data{{"Skin_Robot", "Skin \"Ninja\""}, {"Ball_Fire"}};
    const std::string json = data.ToJson();
    EXPECT_EQ(json, R"({"unusedSkins":["Skin_Robot","Skin \"Ninja\""],"unusedBalls":["Ball_Fire"]})");
    EXPECT_EQ(ShopNotificationData::FromJson(json), data);
    // Member order of the text read does not matter; the written order is fixed.
    EXPECT_EQ(ShopNotificationData::FromJson(R"( { "unusedBalls" : ["b"], "unusedSkins" : ["s"] } )").ToJson(),
              R"({"unusedSkins":["s"],"unusedBalls":["b"]})");
}

struct BadRecord {
    const char* json;
    ShopNotificationData expected;
};

TEST(ShopNotificationData, ReadsWhatItCanOfABadRecordAndWarns) {
    // A list that cannot be used does not spoil the other: skins given as "a" are dropped while
    // the balls keep "b". Inside a list only the strings survive, in order, so five elements
    // become "a" and "c".
    const BadRecord cases[] = {
        {"", {}},
        {"not json", {}},
        {R"({"unusedSkins":["a"])", {}},  // cut off
        {"[]", {}},
        {"null", {}},
        {"42", {}},
        {R"({})", {}},
        {R"({"unusedSkins":"a","unusedBalls":["b"]})", {{}, {"b"}}},
        {R"({"unusedSkins":["a",1,null,["x"],"c"],"unusedBalls":[]})", {{"a", "c"}, {}}},
        {R"({"unusedSkins":["a"]})", {{"a"}, {}}},
    };
    for (const auto& c : cases) {
        zintaro::test::LogCapture log;
        EXPECT_EQ(ShopNotificationData::FromJson(c.json), c.expected) << c.json;
        EXPECT_GE(log.Warnings("ShopNotificationData"), 1) << c.json;
    }
}

TEST(ShopNotificationData, IdsThatAreNotUtf8DoNotBreakTheSave) {
    const ShopNotificationData data{{"Skin_\xff"}, {}};
    const auto back = ShopNotificationData::FromJson(data.ToJson());
    ASSERT_EQ(back.unusedSkins.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves open what the bad byte turns into.
    EXPECT_EQ(back.unusedSkins[0].rfind("Skin_", 0), 0u);
}

TEST(ShopNotificationData, LoadsAndSavesUnderItsKey) {
    engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    EXPECT_EQ(ShopNotificationData::Load(), ShopNotificationData{});
    ShopNotificationData{{"Skin_Robot"}, {}}.Save();
    EXPECT_EQ(engine::PlayerPrefs::GetString("ShopNotificationData"), R"({"unusedSkins":["Skin_Robot"],"unusedBalls":[]})");
    EXPECT_EQ(ShopNotificationData::Load().unusedSkins, std::vector<std::string>{"Skin_Robot"});
    // The good record saved above is overwritten, so an empty result shows that nothing of it
    // lingers.
    engine::PlayerPrefs::SetString("ShopNotificationData", "{broken");
    EXPECT_EQ(ShopNotificationData::Load(), ShopNotificationData{});
    engine::PlayerPrefs::Close();
}

}  // namespace
