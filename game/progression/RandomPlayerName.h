#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"

namespace Korvane::Zintaro {

// The names bots carry in matches and in the league rankings: a fixed table
// of 784 entries (data/names/BotNames.json), read once when first used.
class RandomPlayerName {
public:
    static constexpr std::string_view RESOURCE_PATH = "names/BotNames";
    static constexpr size_t NAME_COUNT = 784;
    static constexpr size_t MIN_LENGTH = 2;   // characters, not bytes
    static constexpr size_t MAX_LENGTH = 15;
    // The nick of the player's own leaderboard row; no bot may carry it.
    static constexpr std::string_view RESERVED_NICK = "YOU";

    // The table, in its fixed order. When the file is missing or faulty the
    // faults are logged and the table holds the one name "Player".
    static const std::vector<std::string>& names();

    // The entry at a uniformly drawn index of the shared generator.
    static const std::string& GetName();

    // The table in `doc`: exactly 784 texts of 2 to 15 characters, none "YOU".
    static std::vector<std::string> FromJson(const nlohmann::json& doc, engine::DataReader& reader);

    // Characters (Unicode code points) of a UTF-8 text.
    static size_t CharacterCount(std::string_view utf8);
};

}  // namespace Korvane::Zintaro
