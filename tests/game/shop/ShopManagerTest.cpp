/*
 * Exercises the shop's ownership rules against a small hand-made catalogue, an in-memory store, a
 * fixed date and a seeded random generator. A witness subscribed to the unlock, achievement and
 * analytics events writes them all into one list, so the tests can check their order as well as
 * their content. Most tests build the shop through MakeShop, which can stop before the first frame
 * to separate what happens at wake from what happens at start. They then call the shop directly
 * and compare stored keys, the list of new items and the recorded events. The shop writes its list
 * of new items when it is destroyed, so the world must be cleared while the store is still open.
 */
#include "game/shop/ShopManager.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Date.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/common/StoredKeys.h"
#include "support/LogCapture.h"
#include "support/Recorder.h"

namespace {

using namespace Korvane::Zintaro;
using engine::PlayerPrefs;
using engine::publisher::Pellmark;
using Data::DataProvider;

// The id doubles as name and icon, so a test needs only one string to recognise an item.
BaseShopItem Item(std::string id, ShopItemType type, ItemTag tag) {
    BaseShopItem i;
    i.itemId = id;
    i.itemName = id;
    i.icon = id;
    i.ItemType = type;
    i.Tag = tag;
    return i;
}

AchievementBasedShopItem AchievementItem(std::string id, ShopItemType type, std::string achievement) {
    AchievementBasedShopItem i;
    // Assigns only the base part of the object; the achievement id belongs to the derived type and
    // is set separately.
    static_cast<BaseShopItem&>(i) = Item(std::move(id), type, ItemTag::Untaged);
    i.achievementId = std::move(achievement);
    return i;
}

constexpr auto Skin = ShopItemType::Skin;
constexpr auto Ball = ShopItemType::Ball;

// Two defaults, commons and uniques of both types, a chest-room skin, three
// achievement items and one item for sale.
std::shared_ptr<ShopInventoryScriptable> Catalogue() {
    auto c = std::make_shared<ShopInventoryScriptable>();
    c->manuallyUnlockedItems = {
        Item("DefaultSkin", Skin, ItemTag::Untaged), Item("DefaultBall", Ball, ItemTag::Untaged),
        Item("C1", Skin, ItemTag::Common),           Item("CB1", Ball, ItemTag::Common),
        Item("C2", Skin, ItemTag::Common),           Item("U1", Skin, ItemTag::Unique),
        Item("UB1", Ball, ItemTag::Unique),          Item("Chest1", Skin, ItemTag::UnlockedByChectRoomOrMysteryBox),
    };
    // A1 and A2 are skins and AB1 is a ball, so tests can tell whether a rule looks at achievement
    // items in general or at achievement skins.
    c->achievementItems = {AchievementItem("A1", Skin, "watchA"), AchievementItem("A2", Skin, "watchB"),
                           AchievementItem("AB1", Ball, "swish")};
    PurchasableShopItem p;
    static_cast<BaseShopItem&>(p) = Item("P1", Ball, ItemTag::Untaged);
    p.itemPrice = 100;
    c->purchasableShopItems = {p};
    return c;
}

// What subscribers saw, in one order.
struct Witness : engine::Object {
    zintaro::test::Recorder seen;
    // Ownership and the new mark are read while the event is being raised. A recorded "owned new"
    // therefore proves that the item was stored and put on the list before subscribers were told.
    void OnItemUnlocked(const BaseShopItem& item) {
        seen.Add("item " + item.itemId + (item.IsUnlocked() ? " owned" : " not owned") +
                 (ShopManager::Instance()->WasItemUsed(&item) ? "" : " new"));
    }
    void OnAchievementUnlocked(const AchievementProgress& a) { seen.Add("achievement " + a.achievementID); }
    void OnAnalytics(const nlohmann::json& line) {
        const std::string name = line["event"].get<std::string>();
        // rfind with start position 0 is a prefix test. Events whose names begin with "pellmark:"
        // are left out, so the expected lists contain just the game's own.
        if (name.rfind("pellmark:", 0) != 0) seen.Add(name + " " + line["properties"].dump());
    }
};

class ShopManagerTest : public testing::Test {
protected:
    // The store is replaced before anything can read or write it, and the fixed seed makes the
    // random draws repeat from run to run.
    void SetUp() override {
        engine::Time::Reset();
        PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        Pellmark::Initialize({}, {});
        engine::Clock::Set(&clock);
        engine::Random::InitState(5);
        // These events are static and outlive the fixture, so each subscription needs its
        // counterpart in TearDown; otherwise the next test would call a destroyed witness.
        ShopManager::onItemUnlocked.Subscribe(&witness, &Witness::OnItemUnlocked);
        AchievementProgress::onAchievementUnlocked.Subscribe(&witness, &Witness::OnAchievementUnlocked);
        Pellmark::onAnalyticsEvent.Subscribe(&witness, &Witness::OnAnalytics);
    }
    void TearDown() override {
        // Comes first because the shop saves its list on destruction, which needs the store that
        // is closed at the end.
        world.Clear();
        ShopManager::onItemUnlocked.Unsubscribe(&witness, &Witness::OnItemUnlocked);
        AchievementProgress::onAchievementUnlocked.Unsubscribe(&witness, &Witness::OnAchievementUnlocked);
        Pellmark::onAnalyticsEvent.Unsubscribe(&witness, &Witness::OnAnalytics);
        // The clock is a member of this fixture, so the global pointer to it has to be dropped
        // before the fixture goes.
        engine::Clock::Set(nullptr);
        Pellmark::Shutdown();
        PlayerPrefs::Close();
    }

    // `start`: run a frame so the managers' Start steps run (the default items are granted).
    ShopManager* MakeShop(std::shared_ptr<const ShopInventoryScriptable> catalogue = Catalogue(), bool start = true,
                          std::vector<BaseAchievementData> achievements = {}) {
        // The world owns the shop; the returned pointer is good only until world.Clear().
        ShopManager* shop = nullptr;
        {
            // Inside the scope the components get their data after being added. The catalogue and
            // achievements must both be set before it closes.
            engine::World::ConstructionScope scope(world);
            engine::GameObject* go = engine::GameObject::Create("Shop");
            auto data = std::make_shared<AchievementDataScriptable>();
            data->achievementData = std::move(achievements);
            go->AddComponent<AchievementManager>()->achievementRawData = data;
            shop = go->AddComponent<ShopManager>();
            shop->shopInventory = std::move(catalogue);
        }
        // Passing false for start leaves this frame out, so the caller sees the state after wake
        // but before the default items are granted.
        if (start) runtime.Frame(1.0f / 60.0f);
        return shop;
    }

    // Keys come back in the store's order, not in the order of granting: DefaultBall is expected
    // before DefaultSkin although the catalogue lists the skin first.
    static std::vector<std::string> InventoryKeys() {
        std::vector<std::string> keys;
        for (const auto& e : PlayerPrefs::Store().AllEntries())
            if (e.key.rfind("PlayerInventory.", 0) == 0) keys.push_back(e.key);
        return keys;
    }

    Witness witness;
    // Today is 10 March 2025 for every test; the dates in the discount cases are chosen around it.
    engine::FixedClock clock{engine::Date{2025, 3, 10}};
    // Declared after the witness and the clock, so it is destroyed before them and its objects can
    // still reach both.
    engine::World world;
    engine::Runtime runtime{world};
};

TEST_F(ShopManagerTest, AFreshInstallStoresAnEmptyRecordAndOwnsExactlyTheDefaults) {
    ShopManager* shop = MakeShop(Catalogue(), false);
    // No frame has run yet, so the empty record must have been written at wake.
    EXPECT_EQ(PlayerPrefs::GetString("ShopNotificationData"), R"({"unusedSkins":[],"unusedBalls":[]})");
    EXPECT_TRUE(InventoryKeys().empty());
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(InventoryKeys(), (std::vector<std::string>{"PlayerInventory.DefaultBall", "PlayerInventory.DefaultSkin"}));
    EXPECT_EQ(shop->GetNumberOfUnlockedItemsByType(Skin), 1);
    EXPECT_EQ(shop->GetNumberOfUnlockedItemsByType(Ball), 1);
    // Granting the defaults is no unlock: no event, no badge, no analytics.
    EXPECT_TRUE(witness.seen.events().empty());
    EXPECT_TRUE(shop->GetUnusedItemsByType(Skin).empty());
}

TEST_F(ShopManagerTest, TheNewItemsListIsReadAtWakeAndWrittenWhenTheShopGoes) {
    // Has to be stored before MakeShop, since a later change would not reach the list the shop
    // holds in memory.
    PlayerPrefs::SetString("ShopNotificationData", R"({"unusedSkins":["C1"],"unusedBalls":[]})");
    ShopManager* shop = MakeShop();
    EXPECT_EQ(shop->GetUnusedItemsByType(Skin), std::vector<std::string>{"C1"});
    shop->AddItemToUnusedItems("C2", Skin);
    shop->AddItemToUnusedItems("C2", Skin);  // once only
    shop->AddItemToUnusedItems("CB1", Ball);
    shop->MarkItemAsUsed("C1", Skin);
    shop->MarkItemAsUsed("C1", Ball);  // not in that list: nothing
    EXPECT_EQ(shop->GetUnusedItemsByType(Skin), std::vector<std::string>{"C2"});
    EXPECT_FALSE(shop->WasItemUsed(shop->GetManuallyUnlockedItem("C2")));
    // C1 is not owned here. Being used means only that the item is not on the new list, which is
    // also why a null item counts as used.
    EXPECT_TRUE(shop->WasItemUsed(shop->GetManuallyUnlockedItem("C1")));
    EXPECT_TRUE(shop->WasItemUsed(nullptr));
    // Only written at first start and when the shop goes.
    EXPECT_EQ(PlayerPrefs::GetString("ShopNotificationData"), R"({"unusedSkins":["C1"],"unusedBalls":[]})");
    // Destroying the shop is what triggers the save; until then the stored text still shows the
    // old list.
    world.Clear();
    EXPECT_EQ(PlayerPrefs::GetString("ShopNotificationData"), R"({"unusedSkins":["C2"],"unusedBalls":["CB1"]})");
}

// The fresh shop already owns one skin. C1 makes two and gives event 001, U1 makes three and gives
// 002. The second unlock also brings the achievement to its target of 2, and its events come after
// those of the item.
TEST_F(ShopManagerTest, UnlockingStoresBadgesAndRaisesBeforeTheUnlockAchievement) {
    ShopManager* shop = MakeShop(Catalogue(), true, {{"skins1", AchievementType::UnlockSkins, 2, "_S"}});
    shop->ManuallyUnlockItem(*shop->GetManuallyUnlockedItem("C1"));
    EXPECT_TRUE(DataProvider::GetPlayerHasInventoryItem("C1"));
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerInventory.C1"), 1);
    EXPECT_EQ(shop->GetUnusedItemsByType(Skin), std::vector<std::string>{"C1"});
    shop->ManuallyUnlockItem(*shop->GetManuallyUnlockedItem("U1"));
    EXPECT_EQ(witness.seen.events(), (std::vector<std::string>{"item C1 owned new", "shop:unlock:skin:001 {}",
                                                                "item U1 owned new", "shop:unlock:skin:002 {}",
                                                                "achievement skins1", "ach_unlocked:skins1 {}"}));
    EXPECT_EQ(AchievementManager::Instance()->GetAchievement("skins1")->currentProgress, 2);
}

TEST_F(ShopManagerTest, UnlockingAnOwnedItemChangesNothing) {
    ShopManager* shop = MakeShop(Catalogue(), true, {{"skins", AchievementType::UnlockSkins, 5, "_S"}});
    shop->ManuallyUnlockItem(*shop->GetManuallyUnlockedItem("DefaultSkin"));
    // The odd value serves as a marker: if unlocking wrote the key again, the 7 would be replaced
    // by 1.
    PlayerPrefs::SetInt("PlayerInventory.C1", 7);  // any value above 0 is owned
    shop->ManuallyUnlockItem(*shop->GetManuallyUnlockedItem("C1"));
    EXPECT_TRUE(witness.seen.events().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerInventory.C1"), 7);
    EXPECT_TRUE(shop->GetUnusedItemsByType(Skin).empty());
    EXPECT_EQ(AchievementManager::Instance()->GetAchievement("skins")->currentProgress, 0);
}

// The first report brings watchA to 1 of 2 and must grant nothing; the second reaches the target
// and grants A1.
TEST_F(ShopManagerTest, AnUnlockedAchievementUnlocksItsItemWithoutCountingAsADraw) {
    ShopManager* shop = MakeShop(Catalogue(), true,
                                 {{"watchA", AchievementType::WatchAds_Skin_Angel, 2, "_W"},
                                  {"orphan", AchievementType::BounceRim, 1, "_O"},
                                  {"skins", AchievementType::UnlockSkins, 5, "_S"}});
    auto* achievements = AchievementManager::Instance();
    achievements->ReportAchievementProgress(AchievementType::WatchAds_Skin_Angel, 1);
    EXPECT_FALSE(DataProvider::GetPlayerHasInventoryItem("A1"));
    achievements->ReportAchievementProgress(AchievementType::WatchAds_Skin_Angel, 1);
    EXPECT_TRUE(DataProvider::GetPlayerHasInventoryItem("A1"));
    EXPECT_EQ(shop->GetUnusedItemsByType(Skin), std::vector<std::string>{"A1"});
    // The unlock-skins achievement stays at 0, which separates this path from ManuallyUnlockItem,
    // where every new skin adds one.
    EXPECT_EQ(achievements->GetAchievement("skins")->currentProgress, 0);
    // An achievement that no item names unlocks nothing.
    const auto keysBefore = InventoryKeys();
    achievements->ReportAchievementProgress(AchievementType::BounceRim, 1);
    EXPECT_EQ(InventoryKeys(), keysBefore);
    // The lines for A1 stand between the two for watchA: the shop grants the item in response to
    // the unlock event, before the achievement's analytics line goes out.
    EXPECT_EQ(witness.seen.events(),
              (std::vector<std::string>{"achievement watchA", "item A1 owned new", "shop:unlock:skin:001 {}",
                                        "ach_unlocked:watchA {}", "achievement orphan", "ach_unlocked:orphan {}"}));
}

TEST_F(ShopManagerTest, TheMysteryBoxDrawsLockedCommonsAndUniquesOnly) {
    ShopManager* shop = MakeShop();
    // Tallies n draws by item id; a null result is counted under "none", so an empty pool shows up
    // in the map as well.
    auto draws = [&](int chance, int n) {
        std::map<std::string, int> got;
        for (int i = 0; i < n; ++i) {
            const BaseShopItem* item = shop->GetRandomMysteryBoxRewardItem(chance);
            ++got[item ? item->itemId : "none"];
        }
        return got;
    };
    // Both pools hold items: chance 0 never gives a unique, 100 always does,
    // and 30 about 29 draws in 99.
    EXPECT_EQ(draws(0, 200).count("U1") + draws(0, 200).count("UB1"), 0u);
    for (const auto& [id, n] : draws(100, 200)) EXPECT_TRUE(id == "U1" || id == "UB1") << id;
    // Kept non-const because operator[] adds a zero for an item that was never drawn.
    auto mixed = draws(30, 3000);
    const int uniques = mixed["U1"] + mixed["UB1"];
    // 29/99 is about 0.293. Over 3000 draws the standard deviation is about 0.008, so a tolerance
    // of 0.04 is nearly five of them and leaves room for another seed.
    EXPECT_NEAR(uniques / 3000.0, 29.0 / 99.0, 0.04);
    // The sum leaves no draw over, so neither a default, nor Chest1, nor an empty result ever came
    // up.
    EXPECT_EQ(mixed["C1"] + mixed["C2"] + mixed["CB1"] + uniques, 3000);

    // All commons owned: uniques only, whatever the chance.
    for (const char* id : {"C1", "C2", "CB1"}) DataProvider::AddPlayerInventoryItem(id);
    for (const auto& [id, n] : draws(0, 100)) EXPECT_TRUE(id == "U1" || id == "UB1") << id;
    // All commons and uniques owned: nothing.
    for (const char* id : {"U1", "UB1"}) DataProvider::AddPlayerInventoryItem(id);
    EXPECT_EQ(draws(30, 20), (std::map<std::string, int>{{"none", 20}}));
}

TEST_F(ShopManagerTest, TheChestRoomPrizeComesFromItsOwnTag) {
    ShopManager* shop = MakeShop();
    // The first argument says whether owned items may be returned as well; false limits the choice
    // to locked ones.
    const BaseShopItem* prize = shop->GetRandomManuallyUnlockedItemByTag(false, ItemTag::UnlockedByChectRoomOrMysteryBox);
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->itemId, "Chest1");
    shop->ManuallyUnlockItem(*prize);
    // Chest1 is the only item with this tag, so once it is owned the locked pool is empty and the
    // result is null, while the next line still finds it.
    EXPECT_EQ(shop->GetRandomManuallyUnlockedItemByTag(false, ItemTag::UnlockedByChectRoomOrMysteryBox), nullptr);
    EXPECT_NE(shop->GetRandomManuallyUnlockedItemByTag(true, ItemTag::UnlockedByChectRoomOrMysteryBox), nullptr);

    // The gem draws' lists, in catalogue order.
    DataProvider::AddPlayerInventoryItem("C1");
    auto ids = [](const std::vector<const BaseShopItem*>& items) {
        std::vector<std::string> out;
        for (const auto* i : items) out.push_back(i->itemId);
        return out;
    };
    EXPECT_EQ(ids(shop->GetManuallyUnlockedItemsByTag(false, ItemTag::Common, Skin)), std::vector<std::string>{"C2"});
    EXPECT_EQ(ids(shop->GetManuallyUnlockedItemsByTag(true, ItemTag::Common, Skin)),
              (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(ids(shop->GetManuallyUnlockedItemsByTag(false, ItemTag::Unique, Ball)), std::vector<std::string>{"UB1"});
}

TEST_F(ShopManagerTest, UnlockAnalyticsGoOutForTheFirstFewAndThenEveryNinth) {
    // Ten skins and no defaults granted, so the owned count climbs from 1 to 10.
    auto c = std::make_shared<ShopInventoryScriptable>();
    for (int i = 1; i <= 10; ++i) c->manuallyUnlockedItems.push_back(Item("S" + std::to_string(i), Skin, ItemTag::Common));
    // The shop shares this catalogue object, so the items unlocked in the loop are the ones it
    // holds itself.
    ShopManager* shop = MakeShop(c, false);
    std::vector<std::string> names;
    for (const auto& item : c->manuallyUnlockedItems) {
        witness.seen.Clear();
        shop->ManuallyUnlockItem(item);
        // An unlock records the item event first and, if one is due, the analytics event second. A
        // single entry means that no analytics went out and is noted as "-".
        names.push_back(witness.seen.events().size() == 2 ? witness.seen.events()[1] : "-");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"shop:unlock:skin:000 {}", "shop:unlock:skin:001 {}",
                                               "shop:unlock:skin:002 {}", "shop:unlock:skin:003 {}",
                                               "shop:unlock:skin:004 {}", "shop:unlock:skin:005 {}", "-", "-", "-",
                                               "shop:unlock:skin:009 {}"}));
}

// The number in the name is one less than the owned count, padded to three digits. It is sent for
// 0 to 5 and then for multiples of nine: 10 owned gives 009, 19 gives 018 and 1009 gives 1008,
// while 7, 9 and 20 give an empty name. Nothing owned gives an empty name too.
TEST(ShopUnlockEventName, CountsFromTheOwnedNumber) {
    struct Case {
        ShopItemType type;
        int n;
        const char* name;
    };
    for (const Case& c : {Case{Skin, 0, ""}, Case{Skin, 1, "shop:unlock:skin:000"}, Case{Ball, 2, "shop:unlock:ball:001"},
                          Case{Ball, 6, "shop:unlock:ball:005"}, Case{Ball, 7, ""}, Case{Skin, 9, ""},
                          Case{Skin, 10, "shop:unlock:skin:009"}, Case{Ball, 19, "shop:unlock:ball:018"},
                          Case{Ball, 20, ""}, Case{Skin, 1009, "shop:unlock:skin:1008"}})
        EXPECT_EQ(ShopManager::UnlockEventName(c.type, c.n), c.name) << c.n;
}

// One starting state for the discount check and the expected answer; an empty lastOffered leaves
// the stored date unset.
struct DiscountCase {
    const char* name;
    int level;
    std::optional<std::string> lastOffered;  // none: never offered
    std::vector<std::string> owned;
    bool expected;
    friend void PrintTo(const DiscountCase& c, std::ostream* os) { *os << c.name; }
};

// Adds parameters to the ordinary fixture, so the plain TEST_F tests can go on using
// ShopManagerTest without them.
class DailyDiscountTest : public ShopManagerTest, public testing::WithParamInterface<DiscountCase> {};

TEST_P(DailyDiscountTest, IsDueOncePerDayFromLevelFiveWithALockedAchievementSkin) {
    const DiscountCase& c = GetParam();
    ShopManager* shop = MakeShop();
    // Level, date and ownership are written after the shop has started, so the check has to read
    // them at the time of the call.
    StoredKeys::Set(StoredKeys::CURRENT_GLOBAL_LEVEL_ID, c.level);
    if (c.lastOffered) StoredKeys::Set(StoredKeys::DISCOUNT_DATE, *c.lastOffered);
    for (const auto& id : c.owned) DataProvider::AddPlayerInventoryItem(id);
    // Its address is neither null nor that of a catalogue item. If the call left the pointer
    // alone, both branches below would fail.
    const AchievementBasedShopItem sentinel;
    const AchievementBasedShopItem* item = &sentinel;  // the call sets it whatever the answer
    EXPECT_EQ(shop->TryGetDailyDiscountedSkin(item), c.expected);
    if (c.expected) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ItemType, Skin);
        EXPECT_FALSE(item->IsUnlocked());
        // Comparing addresses shows that the result points at the shop's own entry and not at a
        // copy.
        EXPECT_EQ(shop->GetAchievementShopItem(item->itemId), item);
    } else {
        EXPECT_EQ(item, nullptr);
    }
}

// Each refusal differs from the first, accepted case in one condition. 2024-03-10 shows that the
// year counts and not just day and month. 10/03/2025 would be today if it were understood, yet the
// offer is still due. With A1 and A2 owned the ball AB1 is still locked, but it does not keep the
// offer alive.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyDiscountTest,
    testing::Values(DiscountCase{"LevelFiveOfferedYesterday", 5, "2025-03-09", {}, true},
                    DiscountCase{"NeverOffered", 5, std::nullopt, {}, true},
                    DiscountCase{"OfferedLastYearOnThisDay", 9, "2024-03-10", {}, true},
                    DiscountCase{"OneLockedSkinLeft", 5, "2025-03-09", {"A1"}, true},
                    DiscountCase{"LevelFour", 4, "2025-03-09", {}, false},
                    DiscountCase{"AlreadyOfferedToday", 5, "2025-03-10", {}, false},
                    DiscountCase{"EveryAchievementSkinOwned", 5, "2025-03-09", {"A1", "A2"}, false},
                    DiscountCase{"UnreadableDateCountsAsLongAgo", 5, "10/03/2025", {}, true}),
    [](const testing::TestParamInfo<DiscountCase>& info) { return info.param.name; });

// With A1 owned, A2 is the only candidate left, so all thirty draws must return it. That they all
// succeed on the same day also shows that asking does not record the offer; the date has to be
// stored elsewhere.
TEST_F(ShopManagerTest, TheOfferedSkinIsOneOfTheLockedAchievementSkins) {
    ShopManager* shop = MakeShop();
    StoredKeys::Set(StoredKeys::CURRENT_GLOBAL_LEVEL_ID, 6);
    DataProvider::AddPlayerInventoryItem("A1");
    for (int i = 0; i < 30; ++i) {
        const AchievementBasedShopItem* item = nullptr;
        ASSERT_TRUE(shop->TryGetDailyDiscountedSkin(item));
        EXPECT_EQ(item->itemId, "A2");
    }
}

// The last field is the expected progress of the unlock-balls achievement, since P1 is a ball.
struct PurchaseCase {
    int gems;
    bool owned;
    bool success;
    int gemsAfter;
    int skinsReported;
};

TEST_F(ShopManagerTest, PurchasesPayOnlyWhenTheBalanceAllows) {
    // With a price of 100, a balance of 150 leaves 50 and reports one ball. Exactly 100 is enough
    // and leaves 0, but as the item is already owned there is no progress. At 99 the purchase is
    // refused and the balance stays.
    for (const PurchaseCase& c : {PurchaseCase{150, false, true, 50, 1}, PurchaseCase{100, true, true, 0, 0},
                                  PurchaseCase{99, false, false, 99, 0}}) {
        // The old shop saves its list as it is destroyed, so the world is cleared before the store
        // is wiped; the other way round, that record would survive into the next case.
        world.Clear();
        PlayerPrefs::DeleteAll();
        ShopManager* shop = MakeShop(Catalogue(), true, {{"balls", AchievementType::UnlockBalls, 10, "_B"}});
        DataProvider::SetPlayerGems(c.gems);
        if (c.owned) DataProvider::AddPlayerInventoryItem("P1");
        std::vector<std::pair<std::string, bool>> answers;
        shop->PurchaseItem(*shop->GetPurchasableShopItem("P1"), 100,
                           [&](const std::string& id, bool ok) { answers.emplace_back(id, ok); });
        // Comparing the whole list checks that the callback ran exactly once, and before
        // PurchaseItem returned.
        EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{"P1", c.success}})) << c.gems;
        EXPECT_EQ(DataProvider::GetPlayerGems(), c.gemsAfter) << c.gems;
        EXPECT_EQ(DataProvider::GetPlayerHasInventoryItem("P1"), c.success || c.owned) << c.gems;
        EXPECT_EQ(AchievementManager::Instance()->GetAchievement("balls")->currentProgress, c.skinsReported) << c.gems;
        // Items for sale are not counted among the unlocked items.
        EXPECT_EQ(shop->GetNumberOfUnlockedItemsByType(Ball), 1) << c.gems;
    }
}

// Each lookup searches its own list and gives null for an id that belongs to another one, so a
// caller must know which kind of item it wants.
TEST_F(ShopManagerTest, LookupsFindOneListEachAndASecondShopTakesOver) {
    ShopManager* shop = MakeShop();
    EXPECT_NE(shop->GetManuallyUnlockedItem("C1"), nullptr);
    EXPECT_EQ(shop->GetManuallyUnlockedItem("A1"), nullptr);
    EXPECT_NE(shop->GetAchievementShopItem("A1"), nullptr);
    EXPECT_EQ(shop->GetAchievementShopItem("P1"), nullptr);
    EXPECT_NE(shop->GetPurchasableShopItem("P1"), nullptr);
    EXPECT_EQ(shop->GetPurchasableShopItem("nothing"), nullptr);
    // Starts after the first shop is up, so the single expected error can come only from creating
    // the second.
    zintaro::test::LogCapture log;
    ShopManager* second = nullptr;
    {
        engine::World::ConstructionScope scope(world);
        second = engine::GameObject::Create("Shop2")->AddComponent<ShopManager>();
        second->shopInventory = Catalogue();
    }
    EXPECT_EQ(log.Errors("ShopManager instance already exists!"), 1);
    // The error does not stop the newcomer: Instance() now returns the second shop, although the
    // first is still in the world.
    EXPECT_EQ(ShopManager::Instance(), second);
}

}  // namespace
