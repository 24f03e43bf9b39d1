/*
 * Ties each achievement type to a fixed number and to a text name, and converts between them. The
 * number doubles as the index into the name table, so the enum, the count and the table must
 * change together and keep one order.
 */
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace Korvane::Zintaro {

enum class AchievementType {
    CompleteLeagues = 0,
    CompleteGames = 1,
    PerfectSwish = 2,
    WinTrophies = 3,
    BounceRim = 4,
    KnockBalls = 5,
    UnlockSkins = 6,
    UnlockBalls = 7,
    UnlockWorlds = 8,
    // The values from here to the last one must stay contiguous, since IsWatchVideoType tests them
    // as a range.
    WatchAds_Skin_Angel = 9,
    WatchAds_Skin_Devil = 10,
    WatchAds_Skin_Dragon = 11,
    WatchAds_Skin_Clown = 12,
    WatchAds_Skin_HeroWoman = 13,
    WatchAds_Skin_HeroMan = 14,
    WatchAds_Skin_Pirate = 15,
    WatchAds_Skin_HotDog = 16,
    WatchAds_Skin_GingerbreadMan = 17,
};

// If this is raised without adding a name, the table's last entry is an empty string, which
// AchievementTypeFromName would then match for empty input.
inline constexpr int ACHIEVEMENT_TYPE_COUNT = 18;

inline constexpr std::array<std::string_view, ACHIEVEMENT_TYPE_COUNT> ACHIEVEMENT_TYPE_NAMES = {
    "CompleteLeagues",         "CompleteGames",         "PerfectSwish",           "WinTrophies",
    "BounceRim",               "KnockBalls",            "UnlockSkins",            "UnlockBalls",
    "UnlockWorlds",            "WatchAds_Skin_Angel",   "WatchAds_Skin_Devil",    "WatchAds_Skin_Dragon",
    "WatchAds_Skin_Clown",     "WatchAds_Skin_HeroWoman", "WatchAds_Skin_HeroMan", "WatchAds_Skin_Pirate",
    "WatchAds_Skin_HotDog",    "WatchAds_Skin_GingerbreadMan",
};

// A value cast from a number outside 0 to 17 gives an empty string instead of reading past the
// table.
inline constexpr std::string_view ToString(AchievementType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < ACHIEVEMENT_TYPE_COUNT ? ACHIEVEMENT_TYPE_NAMES[static_cast<size_t>(i)] : "";
}

// The match is exact, including case: "BounceRim" gives 4, "bouncerim" gives nullopt.
inline std::optional<AchievementType> AchievementTypeFromName(std::string_view name) {
    for (int i = 0; i < ACHIEVEMENT_TYPE_COUNT; ++i)
        if (ACHIEVEMENT_TYPE_NAMES[static_cast<size_t>(i)] == name) return static_cast<AchievementType>(i);
    return std::nullopt;
}

// The types that count rewarded videos watched for one skin.
inline constexpr bool IsWatchVideoType(AchievementType type) {
    return static_cast<int>(type) >= static_cast<int>(AchievementType::WatchAds_Skin_Angel) &&
           static_cast<int>(type) <= static_cast<int>(AchievementType::WatchAds_Skin_GingerbreadMan);
}

}  // namespace Korvane::Zintaro
