/*
 * Checks how player data is written to and read from PlayerPrefs: gems, trophies, chest keys,
 * inventory, achievement progress and the discount date. Each test works on a new in-memory store,
 * so an absent key is the normal starting state. Many checks go around DataProvider and read or
 * write the raw key, which pins both the key text and the limits applied to stored values. A
 * subscribed display records gem events, and the last tests cover the typed helpers in StoredKeys.
 */
#include "game/progression/DataProvider.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/StoredKeys.h"
#include "support/LogCapture.h"

namespace {

using engine::PlayerPrefs;
using Korvane::Zintaro::Data::DataProvider;
namespace StoredKeys = Korvane::Zintaro::StoredKeys;

// Subscribes like a gem display does and notes what it was told and what it
// could read at that moment.
struct GemDisplay : engine::Object {
    // Holds one entry per event, so comparing the whole list also checks how often the event was
    // raised.
    std::vector<int> told;
    // Holds the balance as read back inside the handler. It matches `told` only if the new balance
    // was stored before the event was raised.
    std::vector<int> readInHandler;
    void OnGemAmountChanged(int gems) {
        told.push_back(gems);
        readInHandler.push_back(DataProvider::GetPlayerGems());
    }
};

class DataProviderTest : public testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        // The event is static and outlives the fixture, so the display subscribed here must be
        // unsubscribed in TearDown, or the event would keep a pointer to a destroyed object.
        DataProvider::onGemAmountChanged.Subscribe(&display, &GemDisplay::OnGemAmountChanged);
    }
    void TearDown() override {
        DataProvider::onGemAmountChanged.Unsubscribe(&display, &GemDisplay::OnGemAmountChanged);
        PlayerPrefs::Close();
        // A test may have set a clock that is local to its body and already gone by now, so the
        // pointer is dropped here.
        engine::Clock::Set(nullptr);
    }
    GemDisplay display;
};

// One gem operation with the balance stored before it and the balance expected after it. PrintTo
// lets GoogleTest show the case name in its messages.
struct GemCase {
    const char* name;
    std::optional<int> stored;  // none: the key is absent
    std::function<void()> operation;
    int expected;
    friend void PrintTo(const GemCase& c, std::ostream* os) { *os << c.name; }
};

class GemOperations : public DataProviderTest, public testing::WithParamInterface<GemCase> {};

TEST_P(GemOperations, StoreThenRaiseWithTheStoredBalance) {
    const GemCase& c = GetParam();
    // The starting balance is written straight to the store, so the event list holds only what the
    // operation itself raises.
    if (c.stored) PlayerPrefs::SetInt("PlayerGems", *c.stored);
    c.operation();
    // No case expects -12345, so a key that was never written cannot pass. This matters for
    // SubtractFromAbsent, which must store a real 0.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems", -12345), c.expected);
    EXPECT_EQ(DataProvider::GetPlayerGems(), c.expected);
    // Exactly one event is expected per operation, even when the balance stays the same, as in
    // subtracting 1 from an absent balance.
    EXPECT_EQ(display.told, std::vector<int>{c.expected});
    EXPECT_EQ(display.readInHandler, std::vector<int>{c.expected});
}

// The extreme cases would overflow in plain int arithmetic. INT_MAX - 10 plus 100 must stop at
// INT_MAX, and subtracting INT_MIN from 5 must do the same, since -INT_MIN does not fit in an int.
// A negative stored balance counts as 0 before an addition, so INT_MIN + 10 plus 30 gives 30.
INSTANTIATE_TEST_SUITE_P(
    Gems, GemOperations,
    testing::Values(
        GemCase{"SetOnAbsent", std::nullopt, [] { DataProvider::SetPlayerGems(250); }, 250},
        GemCase{"SetNegativeStoresZero", 10, [] { DataProvider::SetPlayerGems(-5); }, 0},
        GemCase{"AddOnAbsent", std::nullopt, [] { DataProvider::AddPlayerGems(40); }, 40},
        GemCase{"Add", 300, [] { DataProvider::AddPlayerGems(150); }, 450},
        GemCase{"AddNegativeStopsAtZero", 300, [] { DataProvider::AddPlayerGems(-500); }, 0},
        GemCase{"AddStopsAtIntMax", INT_MAX - 10, [] { DataProvider::AddPlayerGems(100); }, INT_MAX},
        GemCase{"AddToANegativeStoredBalanceStartsFromZero", INT_MIN + 10, [] { DataProvider::AddPlayerGems(30); }, 30},
        GemCase{"Subtract", 300, [] { DataProvider::SubtractPlayerGems(120); }, 180},
        GemCase{"SubtractBelowZeroStoresZero", 300, [] { DataProvider::SubtractPlayerGems(500); }, 0},
        GemCase{"SubtractEverything", 300, [] { DataProvider::SubtractPlayerGems(300); }, 0},
        GemCase{"SubtractFromAbsent", std::nullopt, [] { DataProvider::SubtractPlayerGems(1); }, 0},
        GemCase{"SubtractIntMinStopsAtIntMax", 5, [] { DataProvider::SubtractPlayerGems(INT_MIN); }, INT_MAX},
        GemCase{"SubtractFromNegativeBalance", -50, [] { DataProvider::SubtractPlayerGems(INT_MAX); }, 0}),
    [](const testing::TestParamInfo<GemCase>& info) { return info.param.name; });

TEST_F(DataProviderTest, ReadingGemsRaisesNothing) {
    EXPECT_EQ(DataProvider::GetPlayerGems(), 0);
    EXPECT_TRUE(display.told.empty());
}

TEST_F(DataProviderTest, TrophiesAddUpAndStopAtIntMax) {
    EXPECT_EQ(DataProvider::GetPlayerTrophies(), 0);
    PlayerPrefs::SetInt("PlayerTrophies", 90);
    // The add call returns the new total, 90 + 20 = 110, and the next line checks that the same
    // number was stored.
    EXPECT_EQ(DataProvider::AddPlayerTrophies(20), 110);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerTrophies"), 110);
    EXPECT_EQ(DataProvider::SetPlayerTrophies(0), 0);
    EXPECT_EQ(DataProvider::GetPlayerTrophies(), 0);
    DataProvider::SetPlayerTrophies(INT_MAX - 1);
    // INT_MAX - 1 plus 30 would overflow, so the total must stop at INT_MAX.
    EXPECT_EQ(DataProvider::AddPlayerTrophies(30), INT_MAX);
    EXPECT_EQ(DataProvider::GetPlayerTrophies(), INT_MAX);
    // Changes to trophies must not reach the listeners for gems.
    EXPECT_TRUE(display.told.empty());
}

TEST_F(DataProviderTest, ChestKeysStayWithinZeroToThree) {
    const std::pair<int, int> setAndStored[] = {{-2, 0}, {0, 0}, {2, 2}, {3, 3}, {4, 3}, {INT_MAX, 3}, {INT_MIN, 0}};
    for (const auto& [set, stored] : setAndStored) {
        DataProvider::SetPlayerChestKeys(set);
        // The fallback of -1 lies outside 0 to 3, so a missing write would show up.
        EXPECT_EQ(PlayerPrefs::GetInt("PlayerKeys", -1), stored) << set;
    }
    DataProvider::SetPlayerChestKeys(2);
    DataProvider::AddPlayerChestKey();
    EXPECT_EQ(DataProvider::GetPlayerChestKeys(), 3);
    DataProvider::AddPlayerChestKey();  // a fourth key is not kept
    EXPECT_EQ(DataProvider::GetPlayerChestKeys(), 3);
    // A value written outside the game still reads within range.
    PlayerPrefs::SetInt("PlayerKeys", 7);
    // The limits apply on reading as well as on writing: a stored 7 reads as 3, and a stored -7
    // reads as 0.
    EXPECT_EQ(DataProvider::GetPlayerChestKeys(), 3);
    PlayerPrefs::SetInt("PlayerKeys", -7);
    EXPECT_EQ(DataProvider::GetPlayerChestKeys(), 0);
}

TEST_F(DataProviderTest, InventoryItemIsOwnedOnceAddedAndAnyPositiveCounts) {
    EXPECT_FALSE(DataProvider::GetPlayerHasInventoryItem("Skin_Robot"));
    DataProvider::AddPlayerInventoryItem("Skin_Robot");
    EXPECT_TRUE(DataProvider::GetPlayerHasInventoryItem("Skin_Robot"));
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerInventory.Skin_Robot"), 1);
    // Adding an item a second time must leave it owned.
    DataProvider::AddPlayerInventoryItem("Skin_Robot");
    EXPECT_TRUE(DataProvider::GetPlayerHasInventoryItem("Skin_Robot"));
    // This id is only the beginning of the owned one, so it shows that the whole id must match.
    EXPECT_FALSE(DataProvider::GetPlayerHasInventoryItem("Skin_Rob"));
    PlayerPrefs::SetInt("PlayerInventory.Ball_Fire", 5);
    EXPECT_TRUE(DataProvider::GetPlayerHasInventoryItem("Ball_Fire"));
    PlayerPrefs::SetInt("PlayerInventory.Ball_Ice", 0);
    EXPECT_FALSE(DataProvider::GetPlayerHasInventoryItem("Ball_Ice"));
}

TEST_F(DataProviderTest, AchievementProgressIsKeptPerId) {
    EXPECT_EQ(DataProvider::GetAchievementProgress("WIN_10"), 0);
    DataProvider::SaveAchievementProgress("WIN_10", 4);
    // WIN_10 is the beginning of WIN_100, so saving the second must not change the progress of the
    // first.
    DataProvider::SaveAchievementProgress("WIN_100", 40);
    EXPECT_EQ(DataProvider::GetAchievementProgress("WIN_10"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Achievement_WIN_100"), 40);
}

TEST_F(DataProviderTest, DiscountDateReadsBackAndFallsBackTo2019) {
    zintaro::test::LogCapture log;
    EXPECT_EQ(DataProvider::GetLastDiscountDate(), (engine::Date{2019, 1, 1}));
    // An absent date is the normal first-run state and gives the fallback without a warning.
    EXPECT_EQ(log.Warnings(), 0);

    // Fixes today as 9 March 2024, both for the date that gets written and for judging whether a
    // stored date lies in the future.
    engine::FixedClock clock(engine::Date{2024, 3, 9});
    engine::Clock::Set(&clock);
    DataProvider::SetLastDiscountDate();
    EXPECT_EQ(PlayerPrefs::GetString("DiscountDate"), "2024-03-09");
    EXPECT_EQ(DataProvider::GetLastDiscountDate(), (engine::Date{2024, 3, 9}));

    // Each text must give the fallback. 2024-02-30 has the right form but is no calendar day, and
    // 2024-03-10 is a real day but is tomorrow by the fixed clock.
    for (const char* bad : {"", "09/03/2024", "2024-02-30", "yesterday", "2024-03-10", "9999-12-31"}) {
        PlayerPrefs::SetString("DiscountDate", bad);
        EXPECT_EQ(DataProvider::GetLastDiscountDate(), (engine::Date{2019, 1, 1})) << bad;
    }
    // One warning is expected for each of the six rejected texts.
    EXPECT_EQ(log.Warnings("discount date"), 6);
    PlayerPrefs::SetInt("DiscountDate", 20240309);  // wrong kind
    EXPECT_EQ(DataProvider::GetLastDiscountDate(), (engine::Date{2019, 1, 1}));
}

// The texts are written out because saved data depends on them: with a changed key, values stored
// under the old one would read as absent.
TEST_F(DataProviderTest, KeysAreTheGameKeys) {
    EXPECT_EQ(DataProvider::PLAYER_GEMS_KEY, "PlayerGems");
    EXPECT_EQ(DataProvider::PLAYER_TROPHIES_KEY, "PlayerTrophies");
    EXPECT_EQ(DataProvider::PLAYER_CHEST_KEYS_KEY, "PlayerKeys");
    EXPECT_EQ(DataProvider::PLAYER_INVENTORY_PREPEND, "PlayerInventory.");
    EXPECT_EQ(DataProvider::ACHIEVEMENT_PREFIX, "Achievement_");
    EXPECT_EQ(DataProvider::LAST_DISCOUNT_DATE, "DiscountDate");
}

// ---- Stored keys through their helpers ----------------------------------------

TEST_F(DataProviderTest, StoredKeysReadTheirDefaultsWhenAbsent) {
    EXPECT_EQ(StoredKeys::Get(StoredKeys::HISTORY), (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(StoredKeys::Get(StoredKeys::CURRENT_GLOBAL_LEVEL_ID), 1);
    EXPECT_EQ(StoredKeys::Get(StoredKeys::CURRENT_DIFFICULTY_LEVEL), 1);
    EXPECT_EQ(StoredKeys::Get(StoredKeys::VIBRATION), 1);
    EXPECT_EQ(StoredKeys::Get(StoredKeys::AUDIO_VOLUME), 1.0f);
    EXPECT_EQ(StoredKeys::Get(StoredKeys::CURRENT_SKIN), "DefaultSkin");
    EXPECT_EQ(StoredKeys::Get(StoredKeys::CURRENT_BALL), "DefaultBall");
    EXPECT_EQ(StoredKeys::Get(StoredKeys::PLAYER_NAME), "YOU");
    EXPECT_EQ(StoredKeys::Get(StoredKeys::DISCOUNT_DATE), "2019-01-01");
    // Keys without a default give an empty optional, so a caller can tell that nothing is stored.
    EXPECT_EQ(StoredKeys::Get(StoredKeys::AUTO_SELECT_SKIN), std::nullopt);
    EXPECT_EQ(StoredKeys::Get(StoredKeys::FORCED_RESOLUTION_W), std::nullopt);
    EXPECT_TRUE(PlayerPrefs::Store().AllEntries().empty());  // reading wrote nothing
}

TEST_F(DataProviderTest, StoredKeyHelpersWriteUnderTheKeyText) {
    const int32_t history[] = {1, 0};
    StoredKeys::Set(StoredKeys::HISTORY, history);
    StoredKeys::Set(StoredKeys::CURRENT_STAGE_INDEX, 2);
    StoredKeys::Set(StoredKeys::AUTO_SELECT_BALL, "Ball_Fire");
    StoredKeys::Set(StoredKeys::FORCED_RESOLUTION_H, 720);
    // The array of numbers is kept as one encoded string under its key.
    EXPECT_EQ(PlayerPrefs::GetString("HISTORY"), "AQEAAAAAAAAA");
    EXPECT_EQ(PlayerPrefs::GetInt("_currentlStageIndex"), 2);
    // A constant's name and its key text can differ, as here and for the stage index above, so the
    // test reads the store by the literal text.
    EXPECT_EQ(PlayerPrefs::GetString("AUTO_SELECT_SKIN_BALL"), "Ball_Fire");
    EXPECT_EQ(StoredKeys::Get(StoredKeys::FORCED_RESOLUTION_H), 720);
    StoredKeys::Delete(StoredKeys::AUTO_SELECT_BALL);
    EXPECT_FALSE(StoredKeys::Has(StoredKeys::AUTO_SELECT_BALL));
}

}  // namespace
