#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "game/progression/BaseAchievementData.h"

namespace Korvane::Zintaro {

// The designed achievements, in order (data/achievements/Achievements.json).
struct AchievementDataScriptable {
    static constexpr std::string_view RESOURCE_PATH = "achievements/Achievements";

    std::vector<BaseAchievementData> achievementData;

    // Each entry needs a unique non-empty id, a known type, a goal of at least
    // 1 and a description term.
    static AchievementDataScriptable FromJson(const nlohmann::json& doc, engine::DataReader& reader);
    // Through Resources (cached); none when the file is missing or faulty.
    static std::shared_ptr<const AchievementDataScriptable> Load(std::string_view path = RESOURCE_PATH);
};

}  // namespace Korvane::Zintaro
