#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Math.h"
#include "game/common/PartData.h"

namespace Korvane::Zintaro {

struct CharacterData;

// Named sets of parts that skins share ("skins/Accessories"):
//   { "accessories": { "halo": [ parts ], "cape_red": [ parts ] } }
// Parts may take colour slots, so one accessory follows each skin's colours.
struct AccessoryLibrary {
    static constexpr const char* DATA_PATH = "skins/Accessories";
    std::map<std::string, std::vector<PartData>> accessories;

    static AccessoryLibrary FromJson(const nlohmann::json& json, engine::DataReader& reader, const CharacterData& character);
    static AccessoryLibrary FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

// One skin's look: the body's colours by slot, a hair style, the body parts it
// leaves out and the extra parts it adds on the bones (a halo, horns, a hat):
// its named accessories first, then its own parts.
struct SkinLook {
    std::string id;
    std::string description;
    std::string hair = "short";  // a hair style of the character data, or "none"
    std::map<std::string, engine::Color> colors;  // slot overrides of the default colours
    std::vector<std::string> hide;                // names of body parts left out
    std::vector<std::string> accessories;         // names of the accessory library
    std::vector<PartData> parts;
    float crownHeight = 0.0f;  // lifts the crown above a hat
    // The jersey colours of the bots (BotA, BotB) when they wear this skin.
    std::vector<engine::Color> enemyMaterials;

    engine::Color ColorOf(const CharacterData& character, const std::string& slot) const;
};

// Every skin of the catalogue ("skins/Skins"):
//   { "skins": [ { "id": "Angel", "description": "...", "hair": "curly",
//                  "colors": { "shirt": "#FFFFFF" }, "hide": ["Nose"], "crownHeight": 0.05,
//                  "accessories": ["halo", "wings_white"],
//                  "parts": [ { "bone": "Head", "shape": "torus", ... } ],
//                  "enemyMaterials": ["#D62828", "#2A9D8F"] } ] }
// "DefaultSkin" comes first: bots on the first levels wear the first skin.
struct SkinCatalogue {
    static constexpr const char* DATA_PATH = "skins/Skins";
    std::vector<SkinLook> skins;

    const SkinLook* Find(const std::string& id) const;
    // Checks slots, bones, hair styles and hidden part names against `character`.
    static SkinCatalogue FromJson(const nlohmann::json& json, engine::DataReader& reader, const CharacterData& character,
                                  const AccessoryLibrary& library);
    static SkinCatalogue FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

}  // namespace Korvane::Zintaro
