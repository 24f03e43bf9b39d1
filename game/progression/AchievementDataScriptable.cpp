/*
 * Turns the achievement document into a list in file order, handing each fault to the reader and
 * carrying on, so one pass can report several. The return value gives no sign of failure: a faulty
 * entry is still appended, so the reader must be consulted before the list is used.
 */
#include "game/progression/AchievementDataScriptable.h"

#include <set>

#include "engine/core/Resources.h"

namespace Korvane::Zintaro {

AchievementDataScriptable AchievementDataScriptable::FromJson(const nlohmann::json& doc, engine::DataReader& r) {
    AchievementDataScriptable out;
    r.OnlyMembers(doc, "", {"achievementData"});
    const nlohmann::json* list = r.Array(doc, "", "achievementData", 1);
    if (!list) return out;
    std::set<std::string> ids;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& e = (*list)[i];
        const std::string at = engine::DataReader::Index("achievementData", i);
        BaseAchievementData a;
        r.OnlyMembers(e, at, {"achievementID", "achievementType", "goal", "description"});
        a.achievementID = r.String(e, at, "achievementID");
        // Empty ids skip the duplicate test, so two entries without an id are not also reported as
        // repeats of each other.
        if (!a.achievementID.empty() && !ids.insert(a.achievementID).second)
            r.Fail(engine::DataReader::Member(at, "achievementID"), "\"" + a.achievementID + "\" occurs more than once");
        const std::string type = r.String(e, at, "achievementType");
        // An unknown or empty type leaves the default, CompleteGames, in the entry.
        if (auto t = AchievementTypeFromName(type))
            a.achievementType = *t;
        else if (!type.empty())
            r.Fail(engine::DataReader::Member(at, "achievementType"), "\"" + type + "\" is not an achievement type");
        a.goal = r.Int(e, at, "goal", 1, 1);
        a.description = r.String(e, at, "description");
        out.achievementData.push_back(std::move(a));
    }
    return out;
}

std::shared_ptr<const AchievementDataScriptable> AchievementDataScriptable::Load(std::string_view path) {
    return engine::Resources::Load<AchievementDataScriptable>(path);
}

}  // namespace Korvane::Zintaro
