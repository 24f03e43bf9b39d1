/*
 * Reads and writes the player's economy values through StoredKeys and bounds them where a limit
 * applies. The add and subtract methods read the current value and hand the result to the matching
 * setter, so the setter's limits, and for gems its event, cover them too.
 */
#include "game/progression/DataProvider.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"

namespace Korvane::Zintaro::Data {

namespace {

constexpr engine::Date kNoDiscountYet{2019, 1, 1};

// Adds in 64 bits because signed int overflow is undefined; the largest int plus 1 stays the
// largest int.
int SaturatingAdd(int a, int b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

engine::Event<int> DataProvider::onGemAmountChanged;

int DataProvider::GetPlayerGems() { return StoredKeys::Get(StoredKeys::PLAYER_GEMS); }

void DataProvider::SetPlayerGems(int gems) {
    // Gems cannot be owed: a balance below 0 would be refused by an import and
    // spent by the shop.
    gems = std::max(gems, StoredKeys::PLAYER_GEMS.min);
    StoredKeys::Set(StoredKeys::PLAYER_GEMS, gems);
    onGemAmountChanged(gems);
}

void DataProvider::AddPlayerGems(int gems) { SetPlayerGems(SaturatingAdd(GetPlayerGems(), gems)); }

void DataProvider::SubtractPlayerGems(int gems) {
    // A balance of 5 less 8 gives -3 and is stored as 0. A negative amount adds, which is why the
    // upper bound is needed as well.
    const int64_t rest = int64_t(GetPlayerGems()) - int64_t(gems);
    SetPlayerGems(static_cast<int>(std::clamp<int64_t>(rest, 0, std::numeric_limits<int>::max())));
}

bool DataProvider::GetPlayerHasInventoryItem(std::string_view itemId) {
    return StoredKeys::Get(StoredKeys::PLAYER_INVENTORY, itemId) > 0;
}

void DataProvider::AddPlayerInventoryItem(std::string_view itemId) {
    // Sets 1 instead of counting up, so adding an owned item again changes nothing.
    StoredKeys::Set(StoredKeys::PLAYER_INVENTORY, itemId, 1);
}

int DataProvider::GetAchievementProgress(std::string_view achievementID) {
    return StoredKeys::Get(StoredKeys::ACHIEVEMENT_PROGRESS, achievementID);
}

void DataProvider::SaveAchievementProgress(std::string_view achievementID, int progress) {
    // Stores the count as given; AchievementProgress has already capped it at the goal.
    StoredKeys::Set(StoredKeys::ACHIEVEMENT_PROGRESS, achievementID, progress);
}

int DataProvider::GetPlayerTrophies() { return StoredKeys::Get(StoredKeys::PLAYER_TROPHIES); }

int DataProvider::AddPlayerTrophies(int trophiesToAdd) {
    return SetPlayerTrophies(SaturatingAdd(GetPlayerTrophies(), trophiesToAdd));
}

int DataProvider::SetPlayerTrophies(int trophies) {
    StoredKeys::Set(StoredKeys::PLAYER_TROPHIES, trophies);
    // UpdateLeagueProgress compares this total, passed on by AddPlayerTrophies, with the league's
    // target.
    return trophies;
}

int DataProvider::GetPlayerChestKeys() {
    return std::clamp(StoredKeys::Get(StoredKeys::PLAYER_CHEST_KEYS), 0, MAX_CHEST_KEYS);
}

void DataProvider::SetPlayerChestKeys(int keys) {
    StoredKeys::Set(StoredKeys::PLAYER_CHEST_KEYS, std::clamp(keys, 0, MAX_CHEST_KEYS));
}

// With three keys held, 3 + 1 is clamped back to 3 and the extra key is dropped. The clamped read
// also keeps the sum from overflowing.
void DataProvider::AddPlayerChestKey() { SetPlayerChestKeys(GetPlayerChestKeys() + 1); }

engine::Date DataProvider::GetLastDiscountDate() {
    const std::string text = StoredKeys::Get(StoredKeys::DISCOUNT_DATE);
    // Neither fallback below rewrites the store, so the warning returns on each read until
    // SetLastDiscountDate replaces the text. A date equal to today is accepted.
    if (auto date = engine::Date::Parse(text)) {
        // A day still to come (a clock set back, a hand-edited store) would hold the discount off until then.
        if (*date <= engine::Clock::Current().Today()) return *date;
        engine::Log::Warning("DataProvider: stored discount date {} lies after today; using {}", text,
                             kNoDiscountYet.ToString());
        return kNoDiscountYet;
    }
    // Only the first 64 characters are logged, so a long stored text cannot flood the log.
    engine::Log::Warning("DataProvider: stored discount date \"{}\" is not a yyyy-MM-dd date; using {}",
                         text.substr(0, 64), kNoDiscountYet.ToString());
    return kNoDiscountYet;
}

void DataProvider::SetLastDiscountDate() {
    StoredKeys::Set(StoredKeys::DISCOUNT_DATE, engine::Clock::Current().Today().ToString());
}

}  // namespace Korvane::Zintaro::Data
