/*
 * Checks the item catalogue from two sides. The first fixture loads the shipped item and
 * achievement data from the test data directory and holds them against what the game needs: enough
 * items of each class, and achievement items that point to real achievements. The parameterized
 * suite then feeds small JSON documents, each spoiled in one place, straight to the parser and
 * compares the first error with the expected text. The two halves share no state, so a failure in
 * the first points to the data and one in the second to the parser's checks or messages.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Resources.h"
#include "game/progression/AchievementDataScriptable.h"
#include "game/shop/ShopInventoryScriptable.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

namespace {

using namespace Korvane::Zintaro;

// Holds both loaded tables for the length of one test; the pointers that Achievement returns point
// into them.
class ShippedCatalogue : public testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
        // The capture has to exist before the two loads, since it is their log output that is
        // turned into failures below.
        zintaro::test::LogCapture log;
        catalogue = ShopInventoryScriptable::Load();
        achievements = AchievementDataScriptable::Load();
        for (const auto& l : log.lines()) ADD_FAILURE() << l.text;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
        // dereference both tables without checking them again.
        ASSERT_NE(catalogue, nullptr);
        ASSERT_NE(achievements, nullptr);
    }
    int Count(ShopItemType type, ItemTag tag) const {
        int n = 0;
        // The condition is a bool and adds 1 for a match and 0 otherwise.
        for (const auto& i : catalogue->manuallyUnlockedItems) n += i.ItemType == type && i.Tag == tag;
        return n;
    }
    // Returns the first entry with this id, or null if none has it; callers must check before
    // reading the type.
    const BaseAchievementData* Achievement(const std::string& id) const {
        for (const auto& a : achievements->achievementData)
            if (a.achievementID == id) return &a;
        return nullptr;
    }
    std::shared_ptr<const ShopInventoryScriptable> catalogue;
    std::shared_ptr<const AchievementDataScriptable> achievements;
};

// The minimums hold for skins and balls separately: ten commons do not make up for a missing
// unique, nor skins for balls.
TEST_F(ShippedCatalogue, OffersEnoughOfEveryClass) {
    for (ShopItemType type : {ShopItemType::Skin, ShopItemType::Ball}) {
        EXPECT_GE(Count(type, ItemTag::Common), 10) << ToString(type);
        EXPECT_GE(Count(type, ItemTag::Unique), 6) << ToString(type);
        EXPECT_GE(Count(type, ItemTag::UnlockedByChectRoomOrMysteryBox), 3) << ToString(type);
    }
    EXPECT_TRUE(catalogue->purchasableShopItems.empty());
}

TEST_F(ShippedCatalogue, EveryAchievementItemNamesAnAchievementAndSkinsCountVideos) {
    // The daily discount offers any locked achievement skin and counts its
    // video three times towards that skin's achievement, so every achievement
    // skin must be unlocked by a watch-video achievement: the nine of them, one each.
    std::set<AchievementType> videoTypes;
    std::set<std::string> achievementIds;
    for (const auto& item : catalogue->achievementItems) {
        const BaseAchievementData* a = Achievement(item.achievementId);
        ASSERT_NE(a, nullptr) << item.itemId << " names " << item.achievementId;
        // insert reports false in its second member when the id is already in the set, which
        // catches two items hanging on one achievement.
        EXPECT_TRUE(achievementIds.insert(item.achievementId).second) << item.achievementId << " unlocks two items";
        if (item.ItemType == ShopItemType::Skin) {
            EXPECT_TRUE(IsWatchVideoType(a->achievementType)) << item.itemId;
            videoTypes.insert(a->achievementType);
        }
    }
    // The set drops repeats, so a size of nine means nine different watch-video types, not merely
    // nine skins.
    EXPECT_EQ(videoTypes.size(), 9u);
    std::set<std::string> skins;
    for (const auto& item : catalogue->achievementItems)
        if (item.ItemType == ShopItemType::Skin) skins.insert(item.itemName);
    EXPECT_EQ(skins, (std::set<std::string>{"Angel", "Devil", "Dragon", "Clown", "Hero Woman", "Hero Man", "Pirate",
                                            "Hot Dog", "Gingerbread Man"}));
    int balls = 0;
    for (const auto& item : catalogue->achievementItems) balls += item.ItemType == ShopItemType::Ball;
    EXPECT_GE(balls, 5);
}

// One way to break the good document. A null spoil marks the case that must parse without errors;
// otherwise fault is a piece of text that the first error must contain.
struct CatalogueFaultCase {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    const char* fault;
    // GoogleTest finds this function by argument lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const CatalogueFaultCase& c, std::ostream* os) { *os << c.name; }
};

class CatalogueFaults : public testing::TestWithParam<CatalogueFaultCase> {};

// The positions matter, because the cases edit by index and expect it in the message: 0 and 1 are
// the defaults, 2 is the gem-draw skin and 3 the achievement skin. Adding an item in the middle
// would shift them all.
nlohmann::json GoodCatalogue() {
    return nlohmann::json::parse(R"({"items":[
        {"id":"DefaultSkin","name":"Rookie","type":"Skin","tag":"Untaged","unlock":"default","look":{"description":"d"}},
        {"id":"DefaultBall","name":"Classic","type":"Ball","tag":"Untaged","unlock":"default","look":{"description":"d"}},
        {"id":"SkinA","name":"A","type":"Skin","tag":"Common","unlock":"gemDraw",
         "look":{"description":"d","colors":{"shirt":"#FF0000"}}},
        {"id":"SkinB","name":"B","type":"Skin","tag":"Untaged","unlock":"achievement","achievementId":"WatchB",
         "look":{"description":"d"}}]})");
}

// Each case starts from a newly parsed document, so one case's damage cannot reach the next.
TEST_P(CatalogueFaults, NameTheFileAndTheField) {
    nlohmann::json doc = GoodCatalogue();
    if (GetParam().spoil) GetParam().spoil(doc);
    // The path only names the source in error messages here; the content comes from doc.
    engine::DataReader reader("data/catalogue/items.json");
    const auto c = ShopInventoryScriptable::FromJson(doc, reader);
    if (!GetParam().spoil) {
        EXPECT_TRUE(reader.ok()) << reader.errors().front();
        // The three are both defaults and SkinA. SkinB has an achievement as its unlock rule and
        // goes to the other list.
        EXPECT_EQ(c.manuallyUnlockedItems.size(), 3u);
        ASSERT_EQ(c.achievementItems.size(), 1u);
        EXPECT_EQ(c.achievementItems[0].achievementId, "WatchB");
        // The document gives no icon for this item, so the parser falls back on its id.
        EXPECT_EQ(c.achievementItems[0].icon, "SkinB");
        return;
    }
    ASSERT_FALSE(reader.ok());
    // Only the first error is compared, so a fault that triggers several must report the expected
    // one first.
    EXPECT_NE(reader.errors().front().find(GetParam().fault), std::string::npos) << reader.errors().front();
}

// The last argument turns the case name into part of the test name, as in
// Items/CatalogueFaults.NameTheFileAndTheField/NoLook. Names must therefore be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Items, CatalogueFaults,
    testing::Values(
        CatalogueFaultCase{"Good", nullptr, ""},
        CatalogueFaultCase{"SameIdTwice", [](nlohmann::json& d) { d["items"][3]["id"] = "SkinA"; },
                           "data/catalogue/items.json: items[3].id: \"SkinA\" occurs more than once"},
        CatalogueFaultCase{"TagDoesNotFitTheRule", [](nlohmann::json& d) { d["items"][2]["tag"] = "Untaged"; },
                           "items[2].tag: an item unlocked by \"gemDraw\" needs the tag Common or Unique"},
        CatalogueFaultCase{"UnknownTag", [](nlohmann::json& d) { d["items"][2]["tag"] = "Rare"; },
                           "items[2].tag: expected Untaged, Common, Unique or UnlockedByChectRoomOrMysteryBox"},
        CatalogueFaultCase{"UnknownRule", [](nlohmann::json& d) { d["items"][2]["unlock"] = "gift"; },
                           "items[2].unlock: expected default, gemDraw, chestRoom, achievement or purchase"},
        CatalogueFaultCase{"AchievementItemWithoutAchievement",
                           [](nlohmann::json& d) { d["items"][3].erase("achievementId"); },
                           "items[3].achievementId: missing"},
        CatalogueFaultCase{"NoDefaultBall", [](nlohmann::json& d) { d["items"].erase(1); },
                           "items: expected the Ball \"DefaultBall\" with the unlock rule \"default\""},
        CatalogueFaultCase{"BadLookColour",
                           [](nlohmann::json& d) { d["items"][2]["look"]["colors"]["shirt"] = "crimson"; },
                           "items[2].look.colors.shirt: expected a colour"},
        CatalogueFaultCase{"NoLook", [](nlohmann::json& d) { d["items"][0].erase("look"); },
                           "items[0].look: missing"}),
    [](const testing::TestParamInfo<CatalogueFaultCase>& info) { return info.param.name; });

}  // namespace
