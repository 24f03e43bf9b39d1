/*
 * Reads the publisher settings from JSON over the built-in defaults and checks their ranges.
 * FromJson reports each problem to the DataReader it is given and carries on, so its result may be
 * only partly filled and the caller must check the reader before using it. LoadOrDefault does this
 * for the game's data file: it uses either the whole file or, on a problem, none of it.
 */
#include "engine/publisher/PellmarkSettings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine::publisher {

// Each optional read passes the field's present value as its fallback, so a key left out keeps the
// built-in value. Range checks run on the result, whether it came from the file or not.
PellmarkSettings PellmarkSettings::FromJson(const nlohmann::json& json, DataReader& r) {
    PellmarkSettings s;
    if (!json.is_object()) {
        r.Fail("", "expected an object");
        return s;
    }
    // Tells a missing section, which is fine and keeps its defaults, from one that is present and
    // has to be read as an object; the reader is asked only about the second.
    auto section = [&](const char* name) -> const nlohmann::json* {
        if (!json.contains(name)) return nullptr;
        return r.Object(json, "", name);
    };
    if (const auto* v = section("rewardedVideo")) {
        auto& o = s.rewardedVideo;
        o.available = r.OptBool(*v, "rewardedVideo", "available", o.available);
        o.durationSeconds = r.OptFloat(*v, "rewardedVideo", "durationSeconds", o.durationSeconds);
        o.reloadSeconds = r.OptFloat(*v, "rewardedVideo", "reloadSeconds", o.reloadSeconds);
        if (o.durationSeconds <= 0.0f) r.Fail("rewardedVideo.durationSeconds", "expected a length above 0");
        if (o.reloadSeconds < 0.0f) r.Fail("rewardedVideo.reloadSeconds", "expected 0 or more");
    }
    if (const auto* v = section("interstitial")) {
        auto& o = s.interstitial;
        const char* w = "interstitial";
        o.enabled = r.OptBool(*v, w, "enabled", o.enabled);
        o.durationSeconds = r.OptFloat(*v, w, "durationSeconds", o.durationSeconds);
        o.closableAfterSeconds = r.OptFloat(*v, w, "closableAfterSeconds", o.closableAfterSeconds);
        // These three waits are compared with the library's real-time clock in
        // InterstitialRefusal; 0 turns a wait off.
        o.firstAfterSeconds = r.OptFloat(*v, w, "firstAfterSeconds", o.firstAfterSeconds);
        o.minIntervalSeconds = r.OptFloat(*v, w, "minIntervalSeconds", o.minIntervalSeconds);
        o.afterRewardedSeconds = r.OptFloat(*v, w, "afterRewardedSeconds", o.afterRewardedSeconds);
        o.minGamesBetween = r.OptInt(*v, w, "minGamesBetween", o.minGamesBetween);
        o.minLevelsCompleted = r.OptInt(*v, w, "minLevelsCompleted", o.minLevelsCompleted);
        o.noneAfterLossesInARow = r.OptInt(*v, w, "noneAfterLossesInARow", o.noneAfterLossesInARow);
        if (o.durationSeconds <= 0.0f) r.Fail("interstitial.durationSeconds", "expected a length above 0");
        // Compared after both are read, so a file that gives only durationSeconds is still held
        // against the built-in closing time. With a duration of 5, closing after 5 is accepted and
        // after 6 is reported.
        if (o.closableAfterSeconds < 0.0f || o.closableAfterSeconds > o.durationSeconds)
            r.Fail("interstitial.closableAfterSeconds", "expected 0 up to durationSeconds");
        if (o.minGamesBetween < 0) r.Fail("interstitial.minGamesBetween", "expected 0 or more");
        if (o.minLevelsCompleted < 0) r.Fail("interstitial.minLevelsCompleted", "expected 0 or more");
        // 0 means losses never hold back an interstitial; 3 holds them back from the third loss in
        // a row until a level is completed.
        if (o.noneAfterLossesInARow < 0) r.Fail("interstitial.noneAfterLossesInARow", "expected 0 or more");
    }
    if (const auto* v = section("banner")) {
        auto& o = s.banner;
        o.enabled = r.OptBool(*v, "banner", "enabled", o.enabled);
        o.heightPixels = r.OptInt(*v, "banner", "heightPixels", o.heightPixels);
        o.text = r.OptString(*v, "banner", "text", o.text);
        if (o.heightPixels < 0) r.Fail("banner.heightPixels", "expected 0 or more");
    }
    if (const auto* v = section("consent")) {
        auto& o = s.consent;
        // Where `applies` is false, defaultAnalytics does not keep events out of the file; only a
        // stored refusal does.
        o.applies = r.OptBool(*v, "consent", "applies", o.applies);
        o.defaultAnalytics = r.OptBool(*v, "consent", "defaultAnalytics", o.defaultAnalytics);
        o.defaultPersonalisedAds = r.OptBool(*v, "consent", "defaultPersonalisedAds", o.defaultPersonalisedAds);
    }
    // Read without the section helper because this is an array, not an object.
    if (json.contains("cohorts")) {
        if (const auto* list = r.Array(json, "", "cohorts")) {
            for (size_t i = 0; i < list->size(); ++i) {
                const auto& c = (*list)[i];
                // The type is tested first because get<std::string>() throws on a value that is
                // not a string. A bad entry is reported by its index and the loop goes on, so one
                // run lists them all.
                if (c.is_string() && !c.get<std::string>().empty())
                    s.cohorts.push_back(c.get<std::string>());
                else
                    r.Fail(DataReader::Index("cohorts", i), "expected a cohort name (a text that is not empty)");
            }
        }
    }
    if (const auto* v = section("crossPromo")) {
        auto& o = s.crossPromo;
        o.enabled = r.OptBool(*v, "crossPromo", "enabled", o.enabled);
        // No games is not an error here; ShowCrossPromo then answers with its failure callback.
        if (v->contains("games")) {
            if (const auto* games = r.Array(*v, "crossPromo", "games")) {
                for (size_t i = 0; i < games->size(); ++i) {
                    const std::string w = DataReader::Index("crossPromo.games", i);
                    const auto& g = (*games)[i];
                    if (!g.is_object()) {
                        r.Fail(w, "expected an object");
                        // Skips only this entry, so problems in later games are reported in the
                        // same run.
                        continue;
                    }
                    CrossPromoGame game;
                    // A game must have an id and a title, while the tagline and colour have
                    // fallbacks.
                    game.id = r.String(g, w, "id");
                    game.title = r.String(g, w, "title");
                    game.tagline = r.OptString(g, w, "tagline", "");
                    game.color = r.OptString(g, w, "color", game.color);
                    // The order in the file is the order in which the tile rotates through the
                    // games.
                    o.games.push_back(std::move(game));
                }
            }
        }
    }
    if (json.contains("analytics")) {
        if (const auto* v = r.Object(json, "", "analytics")) {
            s.analyticsFile = r.OptString(*v, "analytics", "file", s.analyticsFile);
            // Initialize joins this name to the data directory, so a name with a slash such as
            // "logs/events" is refused because it would point into another directory, and "." and
            // ".." because they name directories themselves.
            if (s.analyticsFile.empty() || s.analyticsFile.find('/') != std::string::npos ||
                s.analyticsFile == "." || s.analyticsFile == "..")
                r.Fail("analytics.file", "expected a plain file name inside the data directory");
        }
    }
    return s;
}

PellmarkSettings PellmarkSettings::LoadOrDefault() {
    constexpr const char* kPath = "services/pellmark";
    if (!Resources::Exists(kPath)) {
        Log::Warning("Pellmark: no {}.json in the game's data; using the built-in settings", kPath);
        return {};
    }
    const nlohmann::json* json = Resources::LoadJson(kPath);
    if (!json) return {};
    // The reader is given the real file path when there is one, otherwise the resource path.
    DataReader reader(Resources::FilePath(kPath).value_or(kPath));
    PellmarkSettings s = FromJson(*json, reader);
    // One fault discards the whole file: a negative banner height also drops a valid list of
    // cohorts. This keeps half-read settings from reaching Initialize.
    if (!reader.ok()) {
        reader.LogErrors();
        Log::Warning("Pellmark: using the built-in settings because {}.json is faulty", kPath);
        return {};
    }
    return s;
}

}  // namespace engine::publisher
