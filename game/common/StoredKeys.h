#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PlayerPrefsArray.h"

// Every key the game keeps in PlayerPrefs, with the value a read gives while
// nothing is stored under it and the range a stored value is held to. Managers
// name their keys from here and read and write them with the Get/Set helpers
// below, so a key's text, its default and its range live in one place.
//
// A stored number outside its key's range (a damaged or hand-edited store)
// reads as the nearest value within it, with one warning per key. The counts'
// ceiling leaves room for any sum of two of them within an int.
namespace Korvane::Zintaro::StoredKeys {

inline constexpr int MAX_COUNT = 1'000'000'000;

struct IntKey {
    std::string_view name;
    int defaultValue;
    int min = 0;
    int max = MAX_COUNT;
};
struct FloatKey {
    std::string_view name;
    float defaultValue;
    float min = 0.0f;
    float max = 1.0f;
};
struct TextKey {
    std::string_view name;
    std::string_view defaultValue;
};
// Keys whose absence means something of its own: they have no default.
struct OptionalIntKey {
    std::string_view name;
    int min = 0;
    int max = MAX_COUNT;
};
struct OptionalTextKey {
    std::string_view name;
};
struct IntArrayKey {
    std::string_view name;
    std::span<const int32_t> defaultValue;
};
// One integer key per id: the prefix followed by the id.
struct IntKeyFamily {
    std::string_view prefix;
    int defaultValue;
    int min = 0;
    int max = MAX_COUNT;
    std::string KeyFor(std::string_view id) const { return std::string(prefix).append(id); }
};

// Economy (read and written through DataProvider).
// Gems and trophies take any int; their sums saturate in DataProvider.
// Gems cannot be owed: a negative stored balance reads as 0.
inline constexpr IntKey PLAYER_GEMS{"PlayerGems", 0, 0, INT32_MAX};
inline constexpr IntKey PLAYER_TROPHIES{"PlayerTrophies", 0, INT32_MIN, INT32_MAX};
inline constexpr IntKey PLAYER_CHEST_KEYS{"PlayerKeys", 0, 0, 3};
inline constexpr IntKeyFamily PLAYER_INVENTORY{"PlayerInventory.", 0, INT32_MIN, INT32_MAX};  // above 0 = unlocked
inline constexpr IntKeyFamily ACHIEVEMENT_PROGRESS{"Achievement_", 0};
inline constexpr TextKey DISCOUNT_DATE{"DiscountDate", "2019-01-01"};  // "yyyy-MM-dd"

// A decided match's reward not yet credited (PlayerSessionStats): stored with
// the level it won, paid by the win screen, or at the next start when the
// screen never finished. The league reward is owed from the step that
// completes the league until its gems are credited.
inline constexpr IntKey PENDING_MATCH_GEMS{"PendingMatchGems", 0};
inline constexpr IntKey PENDING_MATCH_TROPHIES{"PendingMatchTrophies", 0};
inline constexpr IntKey PENDING_MATCH_KEY{"PendingMatchKey", 0, 0, 1};
inline constexpr IntKey PENDING_LEAGUE_REWARD{"PendingLeagueReward", 0};
// Leagues.
inline constexpr IntKey CURRENT_LEAGUE_INDEX{"CurrentLeagueIndex", 0};
inline constexpr IntKey NEW_LEAGUE_NOTIFICATION{"NewLeagueNotification", 0, 0, 1};

// Shop and customization.
inline constexpr TextKey CURRENT_SKIN{"CurrentSkin", "DefaultSkin"};
inline constexpr TextKey CURRENT_BALL{"CurrentBall", "DefaultBall"};
inline constexpr OptionalTextKey AUTO_SELECT_SKIN{"AUTO_SELECT_SKIN_KEY"};
inline constexpr OptionalTextKey AUTO_SELECT_BALL{"AUTO_SELECT_SKIN_BALL"};
// A JSON record, see ShopNotificationData; written as an empty record at first start.
inline constexpr OptionalTextKey SHOP_NOTIFICATION_DATA{"ShopNotificationData"};
// A JSON list of the new items the shop has shown already (the menu's badge no longer calls for them).
inline constexpr OptionalTextKey SHOP_SEEN_ITEMS{"ShopSeenItems"};

// Level progression and themes.
inline constexpr IntKey CURRENT_GLOBAL_LEVEL_ID{"CurrentGlobalLevelId", 1, 1};
inline constexpr IntKey NUMBER_OF_UNLOCKED_WORLDS{"NumberOfUnlockedWorlds", 0};
inline constexpr IntKey CURRENT_WORLD_INDEX{"_currentWorldIndex", 0};
// A world has at most five stages.
inline constexpr IntKey CURRENT_STAGE_INDEX{"_currentlStageIndex", 0, 0, 4};
inline constexpr IntKey CURRENT_THEME{"_currentTheme", 0};

// Bot difficulty: the difficulty index and the outcomes of the last two
// matches (1 = the player won, 0 = a bot won, 3 = no match yet).
inline constexpr IntKey CURRENT_DIFFICULTY_LEVEL{"CURRENT_DIFFICULTY_LEVEL", 1};
inline constexpr int32_t HISTORY_DEFAULT[] = {3, 3};
inline constexpr IntArrayKey HISTORY{"HISTORY", HISTORY_DEFAULT};

// Settings.
inline constexpr TextKey PLAYER_NAME{"PlayerName", "YOU"};
inline constexpr OptionalTextKey CURRENT_SELECTED_LANGUAGE{"CURRENT_SELECTED_LANGUAGE"};
inline constexpr FloatKey AUDIO_VOLUME{"audioVolume", 1.0f};  // 1 = sound on, 0 = muted
inline constexpr IntKey VIBRATION{"PLAYERPREFS_VIBRATION_KEY", 1, INT32_MIN, INT32_MAX};  // 1 = haptics on
// Comfort settings; a stored value they do not allow reads as the default (ComfortSettings).
inline constexpr IntKey INTERFACE_SCALE{"InterfaceScale", 100, 100, 200};  // percent, in steps of INTERFACE_SCALE_STEP
inline constexpr int INTERFACE_SCALE_STEP = 25;
inline constexpr IntKey REDUCED_MOTION{"ReducedMotion", 0, 0, 1};          // 1 = no shakes or flashes, short transitions
inline constexpr OptionalIntKey FORCED_RESOLUTION_W{"FORCED_RESOLUTION_W", 1, 16384};
inline constexpr OptionalIntKey FORCED_RESOLUTION_H{"FORCED_RESOLUTION_H", 1, 16384};
// 1 = the player's country is looked up at start (one request to the
// geolocation service), 0 = never; --offline turns it off for one run.
inline constexpr IntKey COUNTRY_LOOKUP{"CountryLookup", 1, 0, 1};

// `value` read from `key`, held to min..max (one warning per key when it was not).
int HeldToRange(std::string_view key, int value, int min, int max);
float HeldToRange(std::string_view key, float value, float min, float max);

inline int Get(const IntKey& k) {
    return HeldToRange(k.name, engine::PlayerPrefs::GetInt(k.name, k.defaultValue), k.min, k.max);
}
inline void Set(const IntKey& k, int value) { engine::PlayerPrefs::SetInt(k.name, value); }

inline float Get(const FloatKey& k) {
    return HeldToRange(k.name, engine::PlayerPrefs::GetFloat(k.name, k.defaultValue), k.min, k.max);
}
inline void Set(const FloatKey& k, float value) { engine::PlayerPrefs::SetFloat(k.name, value); }

inline std::string Get(const TextKey& k) { return engine::PlayerPrefs::GetString(k.name, k.defaultValue); }
inline void Set(const TextKey& k, std::string_view value) { engine::PlayerPrefs::SetString(k.name, value); }

inline std::optional<int> Get(const OptionalIntKey& k) {
    if (!engine::PlayerPrefs::HasKey(k.name)) return std::nullopt;
    return HeldToRange(k.name, engine::PlayerPrefs::GetInt(k.name), k.min, k.max);
}
inline void Set(const OptionalIntKey& k, int value) { engine::PlayerPrefs::SetInt(k.name, value); }

inline std::optional<std::string> Get(const OptionalTextKey& k) {
    if (!engine::PlayerPrefs::HasKey(k.name)) return std::nullopt;
    return engine::PlayerPrefs::GetString(k.name);
}
inline void Set(const OptionalTextKey& k, std::string_view value) { engine::PlayerPrefs::SetString(k.name, value); }

inline std::vector<int32_t> Get(const IntArrayKey& k) {
    return engine::PlayerPrefsArray::GetIntArray(k.name, k.defaultValue);
}
inline void Set(const IntArrayKey& k, std::span<const int32_t> values) {
    engine::PlayerPrefsArray::SetIntArray(k.name, values);
}

inline int Get(const IntKeyFamily& k, std::string_view id) {
    const std::string key = k.KeyFor(id);
    return HeldToRange(key, engine::PlayerPrefs::GetInt(key, k.defaultValue), k.min, k.max);
}
inline void Set(const IntKeyFamily& k, std::string_view id, int value) {
    engine::PlayerPrefs::SetInt(k.KeyFor(id), value);
}

template <class Key>
bool Has(const Key& k) {
    return engine::PlayerPrefs::HasKey(k.name);
}
template <class Key>
void Delete(const Key& k) {
    engine::PlayerPrefs::DeleteKey(k.name);
}

}  // namespace Korvane::Zintaro::StoredKeys
