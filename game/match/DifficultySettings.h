#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"

namespace Korvane::Zintaro {

// The chance, in percent, that a bot's throw is aimed to score: from
// MinSuccessChance when the bot leads by three slots or more to
// MaxSuccessChance when it trails by three or more.
struct SuccessChances {
    float MinSuccessChance = 0.0f;
    float MaxSuccessChance = 0.0f;
};

// One difficulty table ("Difficulty/Difficulty1" or "Difficulty/Difficulty2"):
// one entry per difficulty level, the chances rising with the level.
struct DifficultySettings {
    std::vector<SuccessChances> successChances;

    // A new player starts at level 1, so a table needs two levels at least.
    static constexpr size_t MIN_LEVELS = 2;
    static DifficultySettings FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

}  // namespace Korvane::Zintaro
