#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Korvane::Zintaro {

// A country flag as the screens draw it: one to three equal stripes in a
// direction, with an optional emblem in the middle.
struct FlagImage {
    enum class Direction { Horizontal, Vertical };
    enum class EmblemShape { Disc, Star, Cross, NordicCross, Diamond };
    struct Emblem {
        EmblemShape shape = EmblemShape::Disc;
        engine::Color color;
    };

    std::string countryCode;
    std::string countryName;
    std::vector<engine::Color> stripes;  // top to bottom, or left to right
    Direction direction = Direction::Horizontal;
    std::optional<Emblem> emblem;
};
// Flags belong to the league data; rows and countries share them.
using FlagRef = std::shared_ptr<const FlagImage>;

struct CountryData {
    std::string countryCode;
    FlagRef flag;
};

// One league as the screens show it. leagueIcon names one of the icons the
// presentation draws (see data/leagues/Leagues.json).
struct LeagueData {
    std::string leagueName;
    int leagueReward = 0;   // gems paid when the league is completed
    int trophiesToWin = 0;  // also the trophies of the first row of its ranking
    engine::Color leagueColor;
    std::string leagueIcon;
};

// One leaderboard row. The player's own row has the nick "YOU".
struct LeaderboardEntry {
    int position = 0;  // 1-based rank
    FlagRef flag;
    std::string nick;
    int trophies = 0;

    LeaderboardEntry(FlagRef flag_, std::string nick_, int trophies_, int position_)
        : position(position_), flag(std::move(flag_)), nick(std::move(nick_)), trophies(trophies_) {}
    // The flag, nick and trophies of `entry` at another position.
    LeaderboardEntry(const LeaderboardEntry& entry, int position_)
        : position(position_), flag(entry.flag), nick(entry.nick), trophies(entry.trophies) {}
    LeaderboardEntry(const LeaderboardEntry&) = default;
    LeaderboardEntry(LeaderboardEntry&&) = default;
    LeaderboardEntry& operator=(const LeaderboardEntry&) = default;
    LeaderboardEntry& operator=(LeaderboardEntry&&) = default;
};

}  // namespace Korvane::Zintaro
