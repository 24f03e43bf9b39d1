/*
 * Turns the parsed balance JSON into a CareerBudget and looks players up by name in it. FromJson
 * reads section by section through the DataReader: a problem is reported there under its field
 * path and reading goes on, so one pass can gather several faults. The result comes back even when
 * faults were found, so the reader, not the return value, tells whether the data is good. Sections
 * that may be left out keep the defaults of the struct.
 */
#include "app/common/CareerBudget.h"

namespace zintaro::app {

// Scans in list order, so the first of two equal names wins. The pointer aims into the players
// vector: adding players can move them and leave it dangling.
const CareerBudget::Player* CareerBudget::Find(const std::string& name) const {
    for (const Player& p : players)
        if (p.name == name) return &p;
    return nullptr;
}

CareerBudget CareerBudget::FromJson(const nlohmann::json& json, engine::DataReader& r) {
    CareerBudget b;
    if (!json.is_object()) {
        r.Fail("", "expected an object");
        return b;
    }
    // Shared by the budget and its players. An empty `where` stands for the top level, where the
    // field path is plain "cohorts" with no parent in front. An entry that isn't a string is
    // reported by its index and skipped, while the others are kept.
    auto readCohorts = [&](const nlohmann::json& obj, const std::string& where, std::vector<std::string>& out) {
        const auto* list = r.Array(obj, where, "cohorts", 1);
        if (!list) return;
        const std::string field = where.empty() ? "cohorts" : engine::DataReader::Member(where, "cohorts");
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].is_string()) out.push_back((*list)[i].get<std::string>());
            else r.Fail(engine::DataReader::Index(field, i), "expected a cohort name (\"\" for none)");
        }
    };
    readCohorts(json, "", b.cohorts);
    if (const auto* release = json.contains("release") ? r.Object(json, "", "release") : nullptr) {
        b.releaseMin = r.Float(*release, "release", "min", b.releaseMin, 0.0f, 60.0f);
        b.releaseMax = r.Float(*release, "release", "max", b.releaseMax, 0.0f, 60.0f);
        if (b.releaseMax < b.releaseMin) r.Fail("release.max", "expected max not below min");
    }
    if (const auto* players = r.Array(json, "", "players", 1)) {
        for (size_t i = 0; i < players->size(); ++i) {
            const std::string w = engine::DataReader::Index("players", i);
            const auto& p = (*players)[i];
            if (!p.is_object()) {
                r.Fail(w, "expected an object");
                continue;
            }
            Player player;
            player.name = r.String(p, w, "name");
            // The player isn't in the list yet, so this compares it with the earlier ones only: a
            // name used by entries 0 and 2 is reported at entry 2. The later player is still
            // added.
            if (b.Find(player.name)) r.Fail(engine::DataReader::Member(w, "name"), "expected a name no other player has");
            player.perfect = r.Float(p, w, "perfect", 0.0f, 0.0f, 100.0f);
            player.nearMiss = r.Float(p, w, "near", 0.0f, 0.0f, 100.0f);
            player.wild = r.Float(p, w, "wild", 0.0f, 0.0f, 100.0f);
            // The shares are weights and needn't add up to 100: 3, 1 and 0 pass, but three zeros
            // are refused.
            if (player.perfect + player.nearMiss + player.wild <= 0.0f)
                r.Fail(w, "expected shares of perfect, near and wild throws that add up to more than 0");
            player.toLevel = r.OptInt(p, w, "toLevel", player.toLevel);
            if (player.toLevel < 1) r.Fail(engine::DataReader::Member(w, "toLevel"), "expected 1 or more");
            player.worlds = r.OptInt(p, w, "worlds", player.worlds);
            if (player.worlds < 0) r.Fail(engine::DataReader::Member(w, "worlds"), "expected 0 (every world) or more");
            // An absent field keeps its -1, which lies outside 0 to 100 and so can't be mistaken
            // for a rate asked for.
            auto rate = [&](const char* field, float& value) {
                if (!p.contains(field)) return;
                value = r.Float(p, w, field, value, 0.0f, 100.0f);
            };
            rate("levelWinMin", player.levelWinMin);
            rate("afterBonusWithin", player.afterBonusWithin);
            if (p.contains("worldWin")) {
                const std::string ww = engine::DataReader::Member(w, "worldWin");
                if (const auto* range = r.Object(p, w, "worldWin")) {
                    player.worldWinMin = r.Float(*range, ww, "min", 0.0f, 0.0f, 100.0f);
                    player.worldWinMax = r.Float(*range, ww, "max", 100.0f, 0.0f, 100.0f);
                    if (player.worldWinMax < player.worldWinMin)
                        r.Fail(engine::DataReader::Member(ww, "max"), "expected max not below min");
                }
            }
            player.pacing = r.OptBool(p, w, "pacing", player.pacing);
            // Left out, the list stays empty and CohortsOf falls back to the budget's own.
            if (p.contains("cohorts")) readCohorts(p, w, player.cohorts);
            b.players.push_back(std::move(player));
        }
    }
    if (const auto* ads = json.contains("interstitials") ? r.Object(json, "", "interstitials") : nullptr) {
        b.noInterstitialBeforeMinutes =
            r.Float(*ads, "interstitials", "noneBeforeMinutes", b.noInterstitialBeforeMinutes, 0.0f, 600.0f);
        b.interstitialGapMinutes = r.Float(*ads, "interstitials", "minGapMinutes", b.interstitialGapMinutes, 0.0f, 600.0f);
        b.noInterstitialAfterLossesInARow =
            r.Int(*ads, "interstitials", "noneAfterLossesInARow", b.noInterstitialAfterLossesInARow, 0, 100);
    }
    if (json.contains("firstPurchaseMinutes"))
        b.firstPurchaseMinutes = r.Float(json, "", "firstPurchaseMinutes", b.firstPurchaseMinutes, 0.0f, 600.0f);
    if (json.contains("medianMatchSeconds"))
        b.medianMatchSeconds = r.Float(json, "", "medianMatchSeconds", b.medianMatchSeconds, 1.0f, 3600.0f);
    return b;
}

}  // namespace zintaro::app
