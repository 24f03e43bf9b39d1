/*
 * Reads a JSON list of text keys, checks each entry and, if texts are given, looks it up in every
 * language. Faults are gathered instead of stopping at the first, so one run reports them all.
 */
#include "game/ui/screens/TextKeyList.h"

#include "engine/core/DataReader.h"
#include "engine/core/Resources.h"
#include "engine/platform/Localization.h"

namespace Korvane::Zintaro {

bool TextKeyList::Load(const char* resource, const char* member, const engine::Localization* texts,
                       std::vector<std::string>& keys, std::vector<std::string>& errors) {
    // Used in messages only; the resource name stands in when no path is found.
    const std::string file = engine::Resources::FilePath(resource).value_or(resource);
    const nlohmann::json* j = engine::Resources::LoadJson(resource);
    if (!j) {
        errors.push_back(file + ": the texts can't be read");
        return false;
    }
    engine::DataReader reader(file);
    if (const nlohmann::json* list = reader.Array(*j, "", member, 1)) {
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string where = engine::DataReader::Index(member, i);
            const auto& key = (*list)[i];
            // The order matters: the type is tested before the string is read, and emptiness
            // before its first character.
            if (!key.is_string() || key.get_ref<const std::string&>().empty() || key.get_ref<const std::string&>()[0] != '_') {
                reader.Fail(where, "expected a text key beginning with '_', found " + key.dump());
                continue;
            }
            if (texts)
                for (const auto& language : texts->Languages())
                    if (!texts->HasText(language.code, key.get<std::string>()))
                        reader.Fail(where, "the text key '" + key.get<std::string>() + "' is missing in the language file " +
                                               language.code + ".json");
            // A key missing in some language is still appended, so `keys` can hold entries even
            // when the result is false.
            keys.push_back(key.get<std::string>());
        }
    }
    errors.insert(errors.end(), reader.errors().begin(), reader.errors().end());
    return reader.ok();
}

}  // namespace Korvane::Zintaro
