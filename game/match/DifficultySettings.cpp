/*
 * Reads a difficulty table from JSON and checks it entry by entry, reporting problems through the
 * reader with the index of the entry at fault. Entries keep their order in the file, which is the
 * order of the levels.
 */
#include "game/match/DifficultySettings.h"

#include <fmt/format.h>

namespace Korvane::Zintaro {

DifficultySettings DifficultySettings::FromJson(const nlohmann::json& json, engine::DataReader& reader) {
    DifficultySettings settings;
    reader.OnlyMembers(json, "", {"successChances"});
    const nlohmann::json* levels = reader.Array(json, "", "successChances", MIN_LEVELS);
    // Without a usable array the result has no levels, so callers must be ready for an empty
    // table.
    if (!levels) return settings;
    for (size_t i = 0; i < levels->size(); ++i) {
        const std::string where = engine::DataReader::Index("successChances", i);
        const nlohmann::json& entry = (*levels)[i];
        SuccessChances c;
        reader.OnlyMembers(entry, where, {"MinSuccessChance", "MaxSuccessChance"});
        c.MinSuccessChance = reader.Float(entry, where, "MinSuccessChance", 0.0f, 0.0f, 100.0f);
        c.MaxSuccessChance = reader.Float(entry, where, "MaxSuccessChance", 0.0f, 0.0f, 100.0f);
        if (c.MaxSuccessChance < c.MinSuccessChance)
            reader.Fail(where, fmt::format("expected MaxSuccessChance ({}) not below MinSuccessChance ({})",
                                           c.MaxSuccessChance, c.MinSuccessChance));
        if (!settings.successChances.empty()) {
            const SuccessChances& before = settings.successChances.back();
            // Each bound is compared separately, and equal values pass: after 20 to 50, an entry
            // of 30 to 45 fails because 45 is below 50.
            if (c.MinSuccessChance < before.MinSuccessChance || c.MaxSuccessChance < before.MaxSuccessChance)
                reader.Fail(where, "expected chances that do not fall below those of the level before");
        }
        settings.successChances.push_back(c);
    }
    return settings;
}

}  // namespace Korvane::Zintaro
