/*
 * Reads the accessory library and the skin catalogue from JSON, checking names against the
 * character data. The FromJson overloads without character data load what they depend on and pass
 * it to the full ones, which do the parsing. Problems go to the reader with the path of the entry,
 * and parsing carries on where it can, so one pass can report several. A returned catalogue may
 * therefore contain entries that were reported, and the reader has to be consulted too. ColorOf
 * later resolves a slot's colour from the parsed look.
 */
#include "game/presentation/SkinData.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Resources.h"
#include "game/presentation/CharacterData.h"

namespace Korvane::Zintaro {

using engine::DataReader;

// The skin's own colour wins, then the character's default for the slot, then white, so a skin
// needs to list only the colours it changes.
engine::Color SkinLook::ColorOf(const CharacterData& character, const std::string& slot) const {
    if (auto it = colors.find(slot); it != colors.end()) return it->second;
    if (auto it = character.defaultColors.find(slot); it != character.defaultColors.end()) return it->second;
    return engine::Color::White();
}

// Returns the first match, or null. The pointer leads into the skins vector, so adding or removing
// skins can invalidate it.
const SkinLook* SkinCatalogue::Find(const std::string& id) const {
    for (const SkinLook& s : skins)
        if (s.id == id) return &s;
    return nullptr;
}

AccessoryLibrary AccessoryLibrary::FromJson(const nlohmann::json& json, DataReader& reader) {
    auto character = engine::Resources::Load<CharacterData>(CharacterData::DATA_PATH);
    // Parts are read by the character's figure rules, so without the character the whole library
    // is given up with a single failure.
    if (!character) {
        reader.Fail("", fmt::format("the character data {} can't be used", CharacterData::DATA_PATH));
        return {};
    }
    return FromJson(json, reader, *character);
}

AccessoryLibrary AccessoryLibrary::FromJson(const nlohmann::json& json, DataReader& reader, const CharacterData& character) {
    AccessoryLibrary library;
    const nlohmann::json* list = reader.Object(json, "", "accessories");
    if (!list) return library;
    for (auto it = list->begin(); it != list->end(); ++it) {
        const std::string where = DataReader::Member("accessories", it.key());
        // Only an empty array is reported here; every value, this one included, still goes through
        // ArrayFromJson.
        if (it.value().is_array() && it.value().empty()) reader.Fail(where, "expected an array of parts");
        library.accessories[it.key()] = PartData::ArrayFromJson(it.value(), reader, where, character.FigureRules());
    }
    return library;
}

SkinCatalogue SkinCatalogue::FromJson(const nlohmann::json& json, DataReader& reader) {
    auto character = engine::Resources::Load<CharacterData>(CharacterData::DATA_PATH);
    if (!character) {
        reader.Fail("", fmt::format("the character data {} can't be used", CharacterData::DATA_PATH));
        return {};
    }
    // The catalogue needs the library as well, because skins name their accessories and take over
    // their parts.
    auto library = engine::Resources::Load<AccessoryLibrary>(AccessoryLibrary::DATA_PATH);
    if (!library) {
        reader.Fail("", fmt::format("the accessories {} can't be used", AccessoryLibrary::DATA_PATH));
        return {};
    }
    return FromJson(json, reader, *character, *library);
}

SkinCatalogue SkinCatalogue::FromJson(const nlohmann::json& json, DataReader& reader, const CharacterData& character,
                                      const AccessoryLibrary& library) {
    SkinCatalogue catalogue;
    const nlohmann::json* skins = reader.Array(json, "", "skins", 1);
    if (!skins) return catalogue;
    for (size_t i = 0; i < skins->size(); ++i) {
        const std::string where = DataReader::Index("skins", i);
        const nlohmann::json& e = (*skins)[i];
        SkinLook s;
        s.id = reader.String(e, where, "id");
        // Checked before this skin is added, so it can't match itself. A duplicate is reported but
        // still appended, and Find keeps returning the earlier one.
        if (catalogue.Find(s.id)) reader.Fail(DataReader::Member(where, "id"), fmt::format("\"{}\" is listed twice", s.id));
        s.description = reader.OptString(e, where, "description", "");
        // A skin that leaves out its hair gets "short", which then passes through the same check
        // as a written name, so the character has to define that style. "none" needs no style.
        s.hair = reader.OptString(e, where, "hair", "short");
        if (s.hair != "none" && !character.hairStyles.count(s.hair))
            reader.Fail(DataReader::Member(where, "hair"), fmt::format("names no hair style: \"{}\"", s.hair));
        // The key is optional: the reader is asked for it only when it is present, so a skin
        // without it simply has no colours of its own. The hide, accessories and enemyMaterials
        // keys below work the same way.
        if (e.is_object() && e.contains("colors")) {
            if (const nlohmann::json* colors = reader.Object(e, where, "colors")) {
                const std::string at = DataReader::Member(where, "colors");
                for (auto it = colors->begin(); it != colors->end(); ++it) {
                    // An unknown slot is reported and not stored, while the remaining colours are
                    // still read.
                    if (std::find(character.slots.begin(), character.slots.end(), it.key()) == character.slots.end()) {
                        reader.Fail(DataReader::Member(at, it.key()), "names no colour slot of the character");
                        continue;
                    }
                    s.colors[it.key()] = reader.ColorHex(*colors, at, it.key().c_str());
                }
            }
        }
        if (e.is_object() && e.contains("hide")) {
            if (const nlohmann::json* hide = reader.Array(e, where, "hide")) {
                for (size_t k = 0; k < hide->size(); ++k) {
                    const std::string at = DataReader::Index(DataReader::Member(where, "hide"), k);
                    // get would throw on an entry that is not a string, so such an entry becomes
                    // an empty name and goes through the lookup like the others.
                    const std::string name = (*hide)[k].is_string() ? (*hide)[k].get<std::string>() : std::string();
                    const bool known = std::any_of(character.body.begin(), character.body.end(),
                                                   [&](const PartData& p) { return p.name == name; });
                    if (!known) reader.Fail(at, fmt::format("names no body part: \"{}\"", name));
                    // Added even when the name was just reported, unlike colours and accessories,
                    // which drop unknown names.
                    s.hide.push_back(name);
                }
            }
        }
        if (e.is_object() && e.contains("accessories")) {
            if (const nlohmann::json* names = reader.Array(e, where, "accessories")) {
                for (size_t k = 0; k < names->size(); ++k) {
                    const std::string at = DataReader::Index(DataReader::Member(where, "accessories"), k);
                    const std::string name = (*names)[k].is_string() ? (*names)[k].get<std::string>() : std::string();
                    auto found = library.accessories.find(name);
                    if (found == library.accessories.end()) {
                        reader.Fail(at, fmt::format("names no accessory of {}: \"{}\"", AccessoryLibrary::DATA_PATH, name));
                        continue;
                    }
                    s.accessories.push_back(name);
                    // The parts are copied, so the skin can be built without the library. An
                    // accessory named twice adds its parts twice.
                    s.parts.insert(s.parts.end(), found->second.begin(), found->second.end());
                }
            }
        }
        // The skin's own parts follow those of its accessories. With accessories of two and three
        // parts and one part of its own, the skin ends up with six, its own at index 5.
        const std::vector<PartData> own = PartData::ListFromJson(e, reader, where, "parts", character.FigureRules());
        s.parts.insert(s.parts.end(), own.begin(), own.end());
        s.crownHeight = reader.OptFloat(e, where, "crownHeight", 0.0f);
        if (e.is_object() && e.contains("enemyMaterials")) {
            if (const nlohmann::json* enemy = reader.Array(e, where, "enemyMaterials", 2)) {
                for (size_t k = 0; k < enemy->size(); ++k) {
                    // ColorHex reads a colour as a named member of an object, so each array entry
                    // is wrapped in an object with one key. The path passed along still points to
                    // the entry in the array.
                    const nlohmann::json holder = {{"color", (*enemy)[k]}};
                    s.enemyMaterials.push_back(
                        reader.ColorHex(holder, DataReader::Index(DataReader::Member(where, "enemyMaterials"), k), "color"));
                }
            }
        }
        catalogue.skins.push_back(std::move(s));
    }
    // The emptiness test comes first because front must not be called on an empty vector.
    if (!catalogue.skins.empty() && catalogue.skins.front().id != "DefaultSkin")
        reader.Fail("skins[0].id", fmt::format("expected \"DefaultSkin\" first, found \"{}\"", catalogue.skins.front().id));
    // For this skin, Skin gives BotA entry 0 and the other bot entry 1, so both must exist; other
    // skins may leave the list out. When the skin is absent altogether, the check above reports it
    // for any non-empty catalogue.
    if (const SkinLook* d = catalogue.Find("DefaultSkin"); d && d->enemyMaterials.size() < 2)
        reader.Fail("skins", "expected \"DefaultSkin\" to give the two bots their enemyMaterials");
    return catalogue;
}

}  // namespace Korvane::Zintaro
