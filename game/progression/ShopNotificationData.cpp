/*
 * Turns the two lists of item ids into compact JSON text and back, and keeps that text in the
 * game's stored keys. Load hands the stored text to FromJson, which reads each list through
 * ReadIds, and Save stores what ToJson returns. The two lists are read independently, so a damaged
 * one leaves the other usable.
 */
#include "game/progression/ShopNotificationData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> ReadIds(const Json& record, const char* member) {
    std::vector<std::string> ids;
    const auto it = record.find(member);
    if (it == record.end()) {
        engine::Log::Warning("ShopNotificationData: the record has no \"{}\"; reading it as empty", member);
        return ids;
    }
    if (!it->is_array()) {
        engine::Log::Warning("ShopNotificationData: \"{}\" is not an array; reading it as empty", member);
        return ids;
    }
    // Order and duplicates are kept as stored; a bad entry costs that entry alone.
    for (const Json& id : *it) {
        if (id.is_string())
            ids.push_back(id.get<std::string>());
        else
            engine::Log::Warning("ShopNotificationData: left out an entry of \"{}\" that is not a text: {}", member,
                                 id.dump(-1, ' ', false, Json::error_handler_t::replace).substr(0, 64));
    }
    return ids;
}

}  // namespace

ShopNotificationData ShopNotificationData::FromJson(std::string_view json) {
    // With exceptions off, broken text parses to a discarded value, which is not an object, so the
    // test below catches it together with sound JSON of another kind, such as [1].
    const Json record = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!record.is_object()) {
        engine::Log::Warning("ShopNotificationData: \"{}\" is not a JSON record; starting with an empty one",
                             json.substr(0, 64));
        return {};
    }
    return {ReadIds(record, "unusedSkins"), ReadIds(record, "unusedBalls")};
}

std::string ShopNotificationData::ToJson() const {
    // The ordered JSON type keeps members as inserted. Two empty lists give
    // {"unusedSkins":[],"unusedBalls":[]}.
    Json record = Json::object();
    record["unusedSkins"] = unusedSkins;
    record["unusedBalls"] = unusedBalls;
    // Ids are designer data; an id that is not valid UTF-8 is written with
    // replacement characters rather than failing the whole save.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

ShopNotificationData ShopNotificationData::Load() {
    const auto text = StoredKeys::Get(StoredKeys::SHOP_NOTIFICATION_DATA);
    return text ? FromJson(*text) : ShopNotificationData{};
}

void ShopNotificationData::Save() const { StoredKeys::Set(StoredKeys::SHOP_NOTIFICATION_DATA, ToJson()); }

}  // namespace Korvane::Zintaro
