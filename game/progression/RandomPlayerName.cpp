/*
 * Supplies random bot names from a table that is loaded and checked on first use. GetName asks
 * names() for the table, which runs LoadTable once; that hands the JSON to FromJson and looks at
 * the faults collected in the reader. The table is accepted whole or not at all, and it is not
 * empty in either case, so a draw has an entry to return.
 */
#include "game/progression/RandomPlayerName.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"

namespace Korvane::Zintaro {

namespace {

std::vector<std::string> LoadTable() {
    const std::string_view path = RandomPlayerName::RESOURCE_PATH;
    std::vector<std::string> table;
    if (const nlohmann::json* doc = engine::Resources::LoadJson(path)) {
        engine::DataReader reader(engine::Resources::FilePath(path).value_or(std::string(path)));
        table = RandomPlayerName::FromJson(*doc, reader);
        // One fault rejects the whole table, even when the other 783 names are good.
        if (!reader.ok()) {
            reader.LogErrors();
            table.clear();
        }
    }
    if (table.empty()) {
        engine::Log::Error("RandomPlayerName: no usable bot names; every bot is called \"Player\"");
        table.push_back("Player");
    }
    return table;
}

}  // namespace

// Continuation bytes have the form 10xxxxxx and are skipped, so "ひまり" is 9 bytes but counts as 3.
// The text is not checked for being valid UTF-8.
size_t RandomPlayerName::CharacterCount(std::string_view utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;  // count every byte that starts a character
    return n;
}

// Goes on after a fault so that one run reports them all. Entries with a bad length or a stray
// comma are still added, so the result may be used only when reader.ok() holds.
std::vector<std::string> RandomPlayerName::FromJson(const nlohmann::json& doc, engine::DataReader& reader) {
    std::vector<std::string> table;
    const nlohmann::json* list = reader.Array(doc, "", "names", NAME_COUNT);
    if (!list) return table;
    if (list->size() != NAME_COUNT)
        reader.Fail("names", fmt::format("expected exactly {} entries, found {}", NAME_COUNT, list->size()));
    table.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = engine::DataReader::Index("names", i);
        const nlohmann::json& e = (*list)[i];
        if (!e.is_string()) {
            reader.Fail(at, "expected a text, found " + e.dump());
            continue;
        }
        const std::string& name = e.get_ref<const std::string&>();
        const size_t length = CharacterCount(name);
        if (length < MIN_LENGTH || length > MAX_LENGTH)
            reader.Fail(at, fmt::format("\"{}\" is {} characters long; expected {} to {}", name, length, MIN_LENGTH,
                                        MAX_LENGTH));
        if (name == RESERVED_NICK) reader.Fail(at, "\"YOU\" is the player's own nick");
        // A separator left inside an entry ("ひまり,") or a space at either end is an editing slip, not a name.
        const bool separator = name.find_first_of(",") != std::string::npos || name.find("\u3001") != std::string::npos ||
                               name.find("\uFF0C") != std::string::npos;
        // The empty check must come first, as front() and back() are undefined on an empty string;
        // the length test has already reported such a name.
        if (separator || (!name.empty() && (name.front() == ' ' || name.back() == ' ')))
            reader.Fail(at, fmt::format("\"{}\" carries a stray comma or space", name));
        table.push_back(name);
    }
    return table;
}

const std::vector<std::string>& RandomPlayerName::names() {
    static const std::vector<std::string> table = LoadTable();
    return table;
}

const std::string& RandomPlayerName::GetName() {
    const auto& table = names();
    // Draws from the shared generator, so under a SeededRandom the names repeat, provided the
    // table's order and the sequence of draws stay the same.
    return table[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(table.size())))];
}

}  // namespace Korvane::Zintaro
