#include "game/progression/LeagueManager.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/VectorArt.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/progression/RandomPlayerName.h"
#include "game/progression/SeededRandom.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

namespace {

engine::Http*& SharedHttp() {
    static engine::Http* http = nullptr;
    return http;
}

std::string& SharedGeoEndpoint() {
    static std::string url = LeagueManager::DEFAULT_GEO_ENDPOINT;
    return url;
}

void ReportAchievement(AchievementType type, int value) {
    if (AchievementManager* achievements = AchievementManager::Instance())
        achievements->ReportAchievementProgress(type, value);
}

// Trophies between consecutive rows of a generated ranking, and between filler rows.
int TrophyStep() { return engine::Random::Range(5, 15); }  // 5 to 14

std::string CodeOf(const CountryData& c) { return c.countryCode.empty() ? std::string("none") : c.countryCode; }

}  // namespace

void LeagueManager::SetHttp(engine::Http* http) { SharedHttp() = http; }
void LeagueManager::SetGeoEndpoint(std::string baseUrl) { SharedGeoEndpoint() = std::move(baseUrl); }
const std::string& LeagueManager::GeoEndpoint() { return SharedGeoEndpoint(); }
engine::Http* LeagueManager::SharedHttpClient() { return SharedHttp(); }
bool LeagueManager::CountryLookupEnabled() { return StoredKeys::Get(StoredKeys::COUNTRY_LOOKUP) == 1; }
void LeagueManager::SetCountryLookupEnabled(bool enabled) {
    StoredKeys::Set(StoredKeys::COUNTRY_LOOKUP, enabled ? 1 : 0);
}

std::vector<std::string> LeagueManager::MissingLeagueIcons(const LeagueDataScriptable& leagues, const engine::VectorArt& art) {
    std::vector<std::string> missing;
    auto check = [&](const std::string& field, const std::string& icon) {
        if (!art.Find(icon)) missing.push_back(field + ": " + icon);
    };
    for (size_t i = 0; i < leagues.data.size(); ++i)
        check(engine::DataReader::Member(engine::DataReader::Index("data", i), "leagueIcon"), leagues.data[i].leagueIcon);
    for (size_t i = 0; i < leagues.leagueIcons.size(); ++i) check(engine::DataReader::Index("leagueIcons", i), leagues.leagueIcons[i]);
    return missing;
}

int LeagueManager::TrophiesToNextLeague() const {
    return std::max(0, _currentLeagueData.trophiesToWin - Data::DataProvider::GetPlayerTrophies());
}

bool LeagueManager::ShowNewLeaugeNotiffication() const {
    return StoredKeys::Get(StoredKeys::NEW_LEAGUE_NOTIFICATION) == 1;
}

void LeagueManager::Awake() {
    Singleton<LeagueManager>::Awake();
    if (!IsRegisteredInstance()) return;
    if (!leagueDataScriptable) {
        engine::Log::Error("LeagueManager can't be initialized (no LeagueDataScriptable object assigned!)");
        return;
    }
    if (!playerCountry.flag) playerCountry = leagueDataScriptable->fallbackCountry;
    for (const std::string& missing : MissingLeagueIcons(*leagueDataScriptable, engine::VectorArt::Default()))
        engine::Log::Error("{}.json: {} is not an icon of ui/icons.json", LeagueDataScriptable::LEAGUES_PATH, missing);
    // A stored index below 0 can only come from outside the game; it reads as the first league.
    _currentLeagueIndex = std::max(0, StoredKeys::Get(StoredKeys::CURRENT_LEAGUE_INDEX));
    InitializeCurrentLeague();
}

void LeagueManager::Start() {
    if (_initialized) StartCoroutine(DetectCountry());
}

void LeagueManager::OnDestroy() {
    if (_countryRequest && _countryHttp) _countryHttp->Cancel(_countryRequest);
    _countryRequest = 0;
}

void LeagueManager::SetCurrentLeagueIndex(int index) {
    _currentLeagueIndex = index;
    StoredKeys::Set(StoredKeys::CURRENT_LEAGUE_INDEX, index);
}

void LeagueManager::InitializeCurrentLeague() {
    if (!leagueDataScriptable || leagueDataScriptable->data.empty()) return;
    _currentLeagueData = leagueDataScriptable->GetLeagueData(_currentLeagueIndex);
    SeededRandom seeded(_currentLeagueIndex);
    _currentGlobalLeaderboard.clear();
    _currentGlobalLeaderboard.reserve(static_cast<size_t>(_currentLeagueData.trophiesToWin / 5 + 2));
    int trophies = _currentLeagueData.trophiesToWin;
    int position = 1;
    while (trophies > 0) {
        _currentGlobalLeaderboard.push_back(GenerateRandomEntry(trophies, position));
        ++position;
        trophies -= TrophyStep();
    }
    _currentGlobalLeaderboard.push_back(GenerateRandomEntry(0, position));
    _initialized = true;
    // Its filler draws belong to the seeded sequence too.
    UpdateCurrentLeagueLeaderboard();
}

void LeagueManager::UpdateCurrentLeagueLeaderboard() {
    if (_currentGlobalLeaderboard.empty()) return;  // no league yet
    // Stored trophies are never negative unless changed outside the game; the
    // player must still find a row (the last one has 0 trophies).
    const int player = std::max(0, Data::DataProvider::GetPlayerTrophies());
    LeaderboardCut cut = CutAroundPlayer(_currentGlobalLeaderboard, player, playerCountry.flag,
                                         [this](int trophies, int position) { return GenerateRandomEntry(trophies, position); });
    _playerPosition = cut.playerPosition;
    CurrentLeagueLeaderboard = std::move(cut.rows);
}

LeagueManager::LeaderboardCut LeagueManager::CutAroundPlayer(
    const std::vector<LeaderboardEntry>& global, int playerTrophies, const FlagRef& playerFlag,
    const std::function<LeaderboardEntry(int, int)>& makeFiller) {
    LeaderboardCut cut;
    std::vector<LeaderboardEntry>& rows = cut.rows;
    rows.reserve(LEADERBOARD_ROWS);
    bool placed = false;
    auto placePlayer = [&](int position) {
        cut.playerPosition = position;
        rows.emplace_back(playerFlag, PLAYER_NICK, playerTrophies, position);
        placed = true;
    };

    for (size_t i = 0; i < global.size(); ++i) {
        const LeaderboardEntry& row = global[i];
        if (i < 3) {
            // The top three are always shown; ties go to the player.
            if (playerTrophies < row.trophies) {
                rows.push_back(row);
            } else {
                if (!placed) placePlayer(row.position);
                rows.emplace_back(row, row.position + 1);
            }
        } else if (placed) {
            rows.emplace_back(row, row.position + 1);
            if (rows.size() >= 10) break;
        } else if (playerTrophies >= row.trophies) {
            // Up to five rows just above the player, never repeating the top three.
            for (size_t j = std::max<size_t>(3, i >= 5 ? i - 5 : 0); j < i; ++j)
                rows.emplace_back(global[j], global[j].position);
            placePlayer(row.position);
            rows.emplace_back(row, row.position + 1);
        }
    }

    // Filler rows fall from the player's own count, not from the row above them.
    int position = rows.empty() ? 1 : rows.back().position + 1;
    int trophies = playerTrophies;
    while (rows.size() < LEADERBOARD_ROWS) {
        trophies = std::max(0, trophies - TrophyStep());
        rows.push_back(makeFiller(trophies, position));
        ++position;
    }
    return cut;
}

std::pair<LeagueData, bool> LeagueManager::UpdateLeagueProgress(int trophies) {
    // The trophies, a completion and the reward it owes are one step.
    engine::PlayerPrefs::Transaction step;
    ReportAchievement(AchievementType::WinTrophies, trophies);
    const int total = Data::DataProvider::AddPlayerTrophies(trophies);
    if (!_initialized) return {_currentLeagueData, false};
    if (total < _currentLeagueData.trophiesToWin) {
        UpdateCurrentLeagueLeaderboard();
        return {_currentLeagueData, false};
    }
    // Trophies past the target are not carried into the next league.
    Data::DataProvider::SetPlayerTrophies(0);
    LeagueData completed = _currentLeagueData;
    if (_currentLeagueIndex < INT_MAX) SetCurrentLeagueIndex(_currentLeagueIndex + 1);
    StoredKeys::Set(StoredKeys::NEW_LEAGUE_NOTIFICATION, 1);
    // Owed until the win screen (or the next start) credits it.
    const long long owed = static_cast<long long>(StoredKeys::Get(StoredKeys::PENDING_LEAGUE_REWARD)) +
                           std::max(completed.leagueReward, 0);
    StoredKeys::Set(StoredKeys::PENDING_LEAGUE_REWARD, static_cast<int>(std::min<long long>(owed, StoredKeys::MAX_COUNT)));
    InitializeCurrentLeague();
    ReportAchievement(AchievementType::CompleteLeagues, 1);
    return {std::move(completed), true};
}

LeaderboardEntry LeagueManager::GenerateRandomEntry(int trophies, int position) const {
    FlagRef flag = GetRandomCountry();  // the flag is drawn before the name
    const std::string& nick = RandomPlayerName::GetName();
    return LeaderboardEntry(std::move(flag), nick, trophies, position);
}

FlagRef LeagueManager::GetRandomCountry() const {
    if (!leagueDataScriptable || leagueDataScriptable->CountryData.empty()) return nullptr;
    const auto& countries = leagueDataScriptable->CountryData;
    return countries[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(countries.size())))].flag;
}

CountryData LeagueManager::GetCountry(std::string_view countryCode) const {
    if (leagueDataScriptable)
        if (const CountryData* found = leagueDataScriptable->FindCountry(countryCode)) return *found;
    return playerCountry;
}

std::optional<std::string> LeagueManager::ReadCountryCode(std::string_view answer) {
    if (answer.size() > MAX_GEO_ANSWER_BYTES) return std::nullopt;
    const nlohmann::json doc = nlohmann::json::parse(answer, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return std::nullopt;
    const auto it = doc.find("countryCode");
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

engine::Routine LeagueManager::DetectCountry() {
    engine::Http* http = SharedHttp();
    if (!http || !http->reachesNetwork()) {
        // Offline no request is made, so none can fail: that is not an error.
        engine::Log::Info("LeagueManager: offline, no country lookup; the player's country stays {}",
                          CodeOf(playerCountry));
        co_return;
    }
    if (!CountryLookupEnabled()) {
        engine::Log::Info("LeagueManager: the country lookup is turned off; the player's country stays {}",
                          CodeOf(playerCountry));
        co_return;
    }
    // The answer is kept outside the routine, so a callback that arrives after
    // the routine was stopped writes into live memory.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    engine::HttpOptions options;
    options.maxBodyBytes = MAX_GEO_ANSWER_BYTES;
    // One request to the service and no other: a redirect elsewhere is not followed.
    options.followRedirects = false;
    _countryHttp = http;
    _countryRequest = http->Get(GeoEndpoint() + GEO_PATH, options,
                                [answer](const engine::HttpResponse& response) { *answer = response; });
    // The predicate holds a plain pointer: g++ 12 may destroy a temporary of a
    // co_await expression twice, which a lambda owning a shared_ptr does not survive.
    // `answer` lives in this routine's frame for as long as the predicate is asked.
    const std::optional<engine::HttpResponse>* arrived = answer.get();
    co_await engine::WaitUntil([arrived] { return arrived->has_value(); });
    _countryRequest = 0;
    _countryHttp = nullptr;

    const engine::HttpResponse& response = **answer;
    if (!response.ok) {
        engine::Log::Error("Er");
        // "Er" is the one line of a failed lookup; why, for -v.
        engine::Log::Debug("LeagueManager: the country lookup failed ({}); the player's country stays {}",
                           response.error, CodeOf(playerCountry));
        co_return;
    }
    const std::optional<std::string> code = ReadCountryCode(response.body);
    if (!code) {
        engine::Log::Error(
            "LeagueManager: the country lookup answered something other than a JSON object with a text "
            "countryCode; the player's country stays {}",
            CodeOf(playerCountry));
        co_return;
    }
    const CountryData found = GetCountry(*code);
    if (found.countryCode != *code)
        engine::Log::Info("LeagueManager: country \"{}\" is not in the list; the player's country stays {}",
                          code->substr(0, 16), CodeOf(playerCountry));
    playerCountry = found;
    // Outside any seeding: the filler rows are drawn afresh.
    UpdateCurrentLeagueLeaderboard();
}

}  // namespace Korvane::Zintaro
