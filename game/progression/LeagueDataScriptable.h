#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "game/progression/LeagueData.h"

namespace Korvane::Zintaro {

// The designed leagues, what leagues past them are named and drawn with, and
// the countries whose flags the rankings show. Read from two files:
// data/leagues/Leagues.json and data/countries.json.
struct LeagueDataScriptable {
    static constexpr std::string_view LEAGUES_PATH = "leagues/Leagues";
    static constexpr std::string_view COUNTRIES_PATH = "countries";
    // A league's ranking has about trophiesToWin / 9.5 rows; this bounds what
    // one league start may build.
    static constexpr int MAX_TROPHIES_TO_WIN = 1000000;

    std::vector<LeagueData> data;
    std::vector<std::string> leagueNemes;
    std::vector<std::string> leagueIcons;
    std::vector<engine::Color> leagueColors;
    std::vector<::Korvane::Zintaro::CountryData> CountryData;  // each countryCode once
    // The player's country until the lookup finds theirs.
    ::Korvane::Zintaro::CountryData fallbackCountry;

    // index < the number of designed leagues: a copy of that league. Past them:
    // the last designed league with a name, icon and colour drawn (in that
    // order) from the extra arrays while the shared generator is seeded with
    // `index`, so a league looks the same on every run. Negative indices read as 0.
    LeagueData GetLeagueData(int index) const;

    // The country with exactly this code, or none.
    const ::Korvane::Zintaro::CountryData* FindCountry(std::string_view countryCode) const;

    // Both files through Resources; none (with every fault logged) when either is faulty.
    static std::shared_ptr<const LeagueDataScriptable> Load(std::string_view leaguesPath = LEAGUES_PATH,
                                                           std::string_view countriesPath = COUNTRIES_PATH);
    // Reads the two documents; faults go to their readers.
    static LeagueDataScriptable FromJson(const nlohmann::json& leagues, engine::DataReader& leaguesReader,
                                         const nlohmann::json& countries, engine::DataReader& countriesReader);
};

}  // namespace Korvane::Zintaro
