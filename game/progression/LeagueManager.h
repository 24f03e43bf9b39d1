#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/platform/Http.h"
#include "game/common/Singleton.h"
#include "game/progression/LeagueData.h"
#include "game/progression/LeagueDataScriptable.h"

namespace engine {
class VectorArt;
}

namespace Korvane::Zintaro {

// The endless ladder of leagues: the current league, its generated global
// ranking (the same on every run for one league), the eleven rows the screens
// show around the player, league progress after a won match, and the lookup of
// the player's country for the flag of their row.
class LeagueManager : public Singleton<LeagueManager> {
public:
    static constexpr const char* PLAYER_NICK = "YOU";
    static constexpr size_t LEADERBOARD_ROWS = 11;
    static constexpr const char* DEFAULT_GEO_ENDPOINT = "http://ip-api.com";
    static constexpr const char* GEO_PATH = "/json";
    // A geolocation answer is a few hundred bytes; anything far larger is refused.
    static constexpr size_t MAX_GEO_ANSWER_BYTES = 16 * 1024;

    // Set before the manager is woken (the scene does this).
    std::shared_ptr<const LeagueDataScriptable> leagueDataScriptable;
    // The player's country. When the scene leaves it empty the data's fallback
    // country is used; the lookup replaces it once it finds the player's.
    CountryData playerCountry;

    // The rows the screens show, best first; replaced on every rebuild, so
    // screens read it afresh whenever they draw.
    std::vector<LeaderboardEntry> CurrentLeagueLeaderboard;

    int CurrentLeagueIndex() const { return _currentLeagueIndex; }
    const LeagueData& CurrentLeagueData() const { return _currentLeagueData; }
    int PlayerPosition() const { return _playerPosition; }
    // The trophies the player still needs to complete the current league and reach the next.
    int TrophiesToNextLeague() const;
    bool ShowNewLeaugeNotiffication() const;
    // The generated ranking of the current league, best first.
    const std::vector<LeaderboardEntry>& GlobalLeaderboard() const { return _currentGlobalLeaderboard; }

    // Loads the current league, builds its ranking (seeded with the league
    // index) and the rows around the player.
    void InitializeCurrentLeague();
    // Rebuilds the rows and PlayerPosition from the ranking and the stored trophies.
    void UpdateCurrentLeagueLeaderboard();
    // Credits a won match's trophies. Returns the league they counted towards
    // and whether it is now complete (the next league has then begun).
    std::pair<LeagueData, bool> UpdateLeagueProgress(int trophies);

    // A row with a random flag, then a random bot name.
    LeaderboardEntry GenerateRandomEntry(int trophies, int position) const;
    FlagRef GetRandomCountry() const;
    // The country with exactly this code, or playerCountry when there is none.
    CountryData GetCountry(std::string_view countryCode) const;
    // One GET of GEO_PATH on the endpoint; a good answer sets playerCountry
    // and rebuilds the rows.
    engine::Routine DetectCountry();

    // The HTTP client of the country lookup (not owned; none means offline)
    // and the endpoint it asks, for every manager woken afterwards.
    static void SetHttp(engine::Http* http);
    static void SetGeoEndpoint(std::string baseUrl);
    static const std::string& GeoEndpoint();
    static engine::Http* SharedHttpClient();
    // The player's setting for the lookup, kept in the store (on unless turned
    // off): while it is off the lookup makes no request at all.
    static bool CountryLookupEnabled();
    static void SetCountryLookupEnabled(bool enabled);

    // The rows around the player cut from a global ranking (best first, ending
    // with a 0-trophy row): the top three, up to five rows above the player,
    // the player (ties go to the player), the rows below moved down by one,
    // topped up to LEADERBOARD_ROWS with rows from makeFiller(trophies,
    // position) whose trophies fall from the player's own count.
    struct LeaderboardCut {
        std::vector<LeaderboardEntry> rows;
        int playerPosition = 0;
    };
    static LeaderboardCut CutAroundPlayer(const std::vector<LeaderboardEntry>& global, int playerTrophies,
                                          const FlagRef& playerFlag,
                                          const std::function<LeaderboardEntry(int, int)>& makeFiller);

    // Each league icon the data names that the vector art lacks, as the data
    // field that names it and the icon ("data[3].leagueIcon: cup"); the
    // screens would show the plain trophy instead.
    static std::vector<std::string> MissingLeagueIcons(const LeagueDataScriptable& leagues, const engine::VectorArt& art);

    // The code of a geolocation answer: a JSON object with a text countryCode; none otherwise.
    static std::optional<std::string> ReadCountryCode(std::string_view answer);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetCurrentLeagueIndex(int index);

    std::vector<LeaderboardEntry> _currentGlobalLeaderboard;
    LeagueData _currentLeagueData;
    int _currentLeagueIndex = 0;
    int _playerPosition = 0;
    bool _initialized = false;
    engine::Http* _countryHttp = nullptr;
    engine::RequestId _countryRequest = 0;
};

}  // namespace Korvane::Zintaro
