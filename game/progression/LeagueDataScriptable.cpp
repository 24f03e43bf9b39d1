/*
 * Turns two JSON documents, leagues and countries, into one LeagueDataScriptable, then answers
 * lookups on it. Load fetches both documents and gives each its own DataReader, FromJson hands
 * them to ReadLeagues and ReadCountries, and the result is kept only if both readers end without a
 * fault. The read functions record faults and carry on, so one run can report several. Once
 * loaded, GetLeagueData serves any index by inventing leagues beyond the designed ones, and
 * FindCountry looks up a country by code.
 */
#include "game/progression/LeagueDataScriptable.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "game/progression/SeededRandom.h"

namespace Korvane::Zintaro {

namespace {

using engine::DataReader;
using Json = nlohmann::json;

// Matching is exact and case-sensitive, so "Star" gives nullopt, which ReadFlag reports as a
// fault.
std::optional<FlagImage::EmblemShape> ShapeFromName(std::string_view name) {
    if (name == "disc") return FlagImage::EmblemShape::Disc;
    if (name == "star") return FlagImage::EmblemShape::Star;
    if (name == "cross") return FlagImage::EmblemShape::Cross;
    if (name == "nordicCross") return FlagImage::EmblemShape::NordicCross;
    if (name == "diamond") return FlagImage::EmblemShape::Diamond;
    return std::nullopt;
}

void ReadLeagues(const Json& doc, DataReader& r, LeagueDataScriptable& out) {
    if (const Json* list = r.Array(doc, "", "data", 1)) {
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& e = (*list)[i];
            const std::string at = DataReader::Index("data", i);
            LeagueData league;
            league.leagueName = r.String(e, at, "leagueName");
            league.leagueReward = r.Int(e, at, "leagueReward", 0, 0);
            league.trophiesToWin = r.Int(e, at, "trophiesToWin", 1, 1, LeagueDataScriptable::MAX_TROPHIES_TO_WIN);
            league.leagueColor = r.ColorHex(e, at, "leagueColor");
            league.leagueIcon = r.String(e, at, "leagueIcon");
            out.data.push_back(std::move(league));
        }
    }
    // Leagues past the designed list draw from these, so none may be empty.
    if (const Json* names = r.Array(doc, "", "leagueNemes", 1)) {
        for (size_t i = 0; i < names->size(); ++i) {
            // The reader fetches values by member name, so the bare array element is wrapped in a
            // one-member object first. The double braces make nlohmann build {"name": element},
            // and the Index path still points a fault at the real place in the list. The icon,
            // colour and stripe loops do the same.
            const Json holder = {{"name", (*names)[i]}};
            out.leagueNemes.push_back(r.String(holder, DataReader::Index("leagueNemes", i), "name"));
        }
    }
    if (const Json* icons = r.Array(doc, "", "leagueIcons", 1)) {
        for (size_t i = 0; i < icons->size(); ++i) {
            const Json holder = {{"icon", (*icons)[i]}};
            out.leagueIcons.push_back(r.String(holder, DataReader::Index("leagueIcons", i), "icon"));
        }
    }
    if (const Json* colors = r.Array(doc, "", "leagueColors", 1)) {
        for (size_t i = 0; i < colors->size(); ++i) {
            const Json holder = {{"color", (*colors)[i]}};
            out.leagueColors.push_back(r.ColorHex(holder, DataReader::Index("leagueColors", i), "color"));
        }
    }
}

// Reads the flag from the same JSON object that holds the country's code. It returns a flag even
// after recording faults, so the caller has to check the reader before using it.
FlagRef ReadFlag(const Json& e, const std::string& at, DataReader& r, const std::string& code) {
    auto flag = std::make_shared<FlagImage>();
    flag->countryCode = code;
    flag->countryName = r.String(e, at, "name");
    const std::string direction = r.String(e, at, "direction");
    // "horizontal" changes nothing here and keeps the direction a new FlagImage starts with.
    if (direction == "vertical")
        flag->direction = FlagImage::Direction::Vertical;
    else if (direction != "horizontal")
        r.Fail(DataReader::Member(at, "direction"), "expected \"horizontal\" or \"vertical\", found \"" + direction + "\"");
    if (const Json* stripes = r.Array(e, at, "stripes", 1)) {
        if (stripes->size() > 3) r.Fail(DataReader::Member(at, "stripes"), "expected 1 to 3 colours");
        for (size_t s = 0; s < stripes->size(); ++s) {
            const Json holder = {{"color", (*stripes)[s]}};
            flag->stripes.push_back(r.ColorHex(holder, DataReader::Index(DataReader::Member(at, "stripes"), s), "color"));
        }
    }
    // An emblem is optional: when the member is absent, flag->emblem stays as constructed and no
    // fault is recorded.
    if (e.is_object() && e.contains("emblem")) {
        if (const Json* emblem = r.Object(e, at, "emblem")) {
            const std::string where = DataReader::Member(at, "emblem");
            const std::string shapeName = r.String(*emblem, where, "shape");
            FlagImage::Emblem value;
            // After an unknown shape the colour is still read, so a bad colour in the same emblem
            // is reported in the same run.
            if (auto shape = ShapeFromName(shapeName))
                value.shape = *shape;
            else
                r.Fail(DataReader::Member(where, "shape"),
                       "expected disc, star, cross, nordicCross or diamond, found \"" + shapeName + "\"");
            value.color = r.ColorHex(*emblem, where, "color");
            flag->emblem = value;
        }
    }
    return flag;
}

void ReadCountries(const Json& doc, DataReader& r, LeagueDataScriptable& out) {
    std::set<std::string> seen;
    if (const Json* list = r.Array(doc, "", "countries", 1)) {
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& e = (*list)[i];
            const std::string at = DataReader::Index("countries", i);
            CountryData country;
            country.countryCode = r.String(e, at, "code");
            // An empty code is never put into the set, so two countries without a code are not
            // also reported as duplicates of each other.
            if (!country.countryCode.empty() && !seen.insert(country.countryCode).second)
                r.Fail(DataReader::Member(at, "code"), "\"" + country.countryCode + "\" occurs more than once");
            country.flag = ReadFlag(e, at, r, country.countryCode);
            out.CountryData.push_back(std::move(country));
        }
    }
    // This has to follow the loop, because FindCountry searches the list that the loop fills. The
    // match is stored as a copy, so it does not depend on the vector's storage.
    const std::string fallback = r.String(doc, "", "fallbackCountry");
    if (const CountryData* c = out.FindCountry(fallback))
        out.fallbackCountry = *c;
    else if (!fallback.empty())
        r.Fail("fallbackCountry", "\"" + fallback + "\" is not one of the countries");
}

}  // namespace

// With 3 designed leagues, index 2 returns data[2] unchanged, while 3 and 4 start as copies of
// data[2]. Those keep its leagueReward and trophiesToWin, and only name, icon and colour are
// redrawn.
LeagueData LeagueDataScriptable::GetLeagueData(int index) const {
    // Clamping comes before the cast to size_t, where -1 would turn into a huge number and be
    // taken for a league past the list.
    index = std::max(index, 0);
    if (data.empty()) return {};
    if (static_cast<size_t>(index) < data.size()) return data[static_cast<size_t>(index)];
    LeagueData league = data.back();
    // Stays in scope until the return, so all three draws happen during its lifetime. Adding,
    // removing or reordering a draw, or changing the length of an array, can change how existing
    // generated leagues look. Range excludes its upper bound, so size() is the right limit, and
    // each emptiness check keeps that range from being empty.
    SeededRandom seeded(index);
    if (!leagueNemes.empty())
        league.leagueName = leagueNemes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(leagueNemes.size())))];
    if (!leagueIcons.empty())
        league.leagueIcon = leagueIcons[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(leagueIcons.size())))];
    if (!leagueColors.empty())
        league.leagueColor =
            leagueColors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(leagueColors.size())))];
    return league;
}

// Inside the member functions CountryData means the vector, which hides the type of the same name.
// The returned pointer refers into that vector, so it is valid only while this object lives and
// the vector is not changed.
const CountryData* LeagueDataScriptable::FindCountry(std::string_view countryCode) const {
    for (const auto& c : CountryData)
        if (c.countryCode == countryCode) return &c;
    return nullptr;
}

// The result comes back whether or not faults were found, so callers must ask both readers for
// ok() first.
LeagueDataScriptable LeagueDataScriptable::FromJson(const nlohmann::json& leagues, engine::DataReader& leaguesReader,
                                                    const nlohmann::json& countries,
                                                    engine::DataReader& countriesReader) {
    LeagueDataScriptable out;
    ReadLeagues(leagues, leaguesReader, out);
    ReadCountries(countries, countriesReader, out);
    return out;
}

std::shared_ptr<const LeagueDataScriptable> LeagueDataScriptable::Load(std::string_view leaguesPath,
                                                                       std::string_view countriesPath) {
    const Json* leagues = engine::Resources::LoadJson(leaguesPath);
    const Json* countries = engine::Resources::LoadJson(countriesPath);
    if (!leagues || !countries) return nullptr;
    DataReader leaguesReader(engine::Resources::FilePath(leaguesPath).value_or(std::string(leaguesPath)));
    DataReader countriesReader(engine::Resources::FilePath(countriesPath).value_or(std::string(countriesPath)));
    auto out = std::make_shared<LeagueDataScriptable>(FromJson(*leagues, leaguesReader, *countries, countriesReader));
    // Checked only after both documents were read, so faults in the two files are logged together.
    // One fault in either rejects the whole result.
    if (!leaguesReader.ok() || !countriesReader.ok()) {
        leaguesReader.LogErrors();
        countriesReader.LogErrors();
        return nullptr;
    }
    return out;
}

}  // namespace Korvane::Zintaro
