/*
 * Turns the shop's JSON item list into three typed lists, checking it on the way. FromJson reads
 * the common fields of an entry into a base item, checks that its tag suits its unlock rule, then
 * moves it into the matching list. Faults go to the reader and parsing carries on, so one pass can
 * report many of them. The result is returned even then, and the caller has to consult the reader
 * before using it.
 */
#include "game/shop/ShopInventoryScriptable.h"

#include <map>
#include <set>

#include "engine/core/Resources.h"

namespace Korvane::Zintaro {

namespace {

using engine::DataReader;
using Json = nlohmann::json;

// Checks the look without keeping it: the values read are dropped, and only the faults noted by
// the reader matter.
void ReadLook(const Json& item, const std::string& at, DataReader& r) {
    const Json* look = r.Object(item, at, "look");
    if (!look) return;
    const std::string where = DataReader::Member(at, "look");
    r.String(*look, where, "description");
    // Colours are optional, and their part names are free; just the values are checked.
    if (!look->contains("colors")) return;
    if (const Json* colors = r.Object(*look, where, "colors"))
        for (const auto& [part, value] : colors->items()) {
            (void)value;
            r.ColorHex(*colors, DataReader::Member(where, "colors"), part.c_str());
        }
}

}  // namespace

ShopInventoryScriptable ShopInventoryScriptable::FromJson(const nlohmann::json& doc, engine::DataReader& r) {
    ShopInventoryScriptable out;
    const Json* list = r.Array(doc, "", "items", 2);
    if (!list) return out;
    std::set<std::string> ids;
    std::map<std::string, ShopItemType> defaults;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string at = DataReader::Index("items", i);
        BaseShopItem base;
        base.itemId = r.String(e, at, "id");
        // insert reports false for an id seen before. Empty ids are left out, so two entries
        // without one are not called duplicates of each other.
        if (!base.itemId.empty() && !ids.insert(base.itemId).second)
            r.Fail(DataReader::Member(at, "id"), "\"" + base.itemId + "\" occurs more than once");
        base.itemName = r.String(e, at, "name");
        // An entry without an icon uses its id as the icon name.
        base.icon = r.OptString(e, at, "icon", base.itemId);
        const std::string type = r.String(e, at, "type");
        // An unknown name is reported here and the item keeps its default type; an empty one adds
        // no second message. Tag and unlock follow the same pattern.
        if (auto t = ShopItemTypeFromName(type))
            base.ItemType = *t;
        else if (!type.empty())
            r.Fail(DataReader::Member(at, "type"), "expected Skin or Ball, found \"" + type + "\"");
        const std::string tag = r.String(e, at, "tag");
        if (auto t = ItemTagFromName(tag))
            base.Tag = *t;
        else if (!tag.empty())
            r.Fail(DataReader::Member(at, "tag"),
                   "expected Untaged, Common, Unique or UnlockedByChectRoomOrMysteryBox, found \"" + tag + "\"");
        ReadLook(e, at, r);

        const std::string unlock = r.String(e, at, "unlock");
        // Has to be called before `base` is moved from. The message quotes the tag as written in
        // the data.
        auto requireTag = [&](bool fits, const char* expected) {
            if (!fits) r.Fail(DataReader::Member(at, "tag"), std::string("an item unlocked by \"") + unlock +
                                                                "\" needs the tag " + expected + ", found " + tag);
        };
        if (unlock == "default") {
            requireTag(base.Tag == ItemTag::Untaged, "Untaged");
            // Recorded before the move below empties the id; the check after the loop needs it.
            defaults[base.itemId] = base.ItemType;
            out.manuallyUnlockedItems.push_back(std::move(base));
        } else if (unlock == "gemDraw") {
            requireTag(base.Tag == ItemTag::Common || base.Tag == ItemTag::Unique, "Common or Unique");
            out.manuallyUnlockedItems.push_back(std::move(base));
        } else if (unlock == "chestRoom") {
            requireTag(base.Tag == ItemTag::UnlockedByChectRoomOrMysteryBox, "UnlockedByChectRoomOrMysteryBox");
            out.manuallyUnlockedItems.push_back(std::move(base));
        } else if (unlock == "achievement") {
            requireTag(base.Tag == ItemTag::Untaged, "Untaged");
            AchievementBasedShopItem item;
            // Assigns only the base part of the new item, leaving its own fields to be filled
            // next.
            static_cast<BaseShopItem&>(item) = std::move(base);
            item.achievementId = r.String(e, at, "achievementId");
            out.achievementItems.push_back(std::move(item));
        } else if (unlock == "purchase") {
            PurchasableShopItem item;
            static_cast<BaseShopItem&>(item) = std::move(base);
            item.itemPrice = r.Int(e, at, "price", 1, 1);
            out.purchasableShopItems.push_back(std::move(item));
        } else if (!unlock.empty()) {
            r.Fail(DataReader::Member(at, "unlock"),
                   "expected default, gemDraw, chestRoom, achievement or purchase, found \"" + unlock + "\"");
        }
    }
    const std::pair<const char*, ShopItemType> required[] = {{DEFAULT_SKIN, ShopItemType::Skin},
                                                             {DEFAULT_BALL, ShopItemType::Ball}};
    for (const auto& [id, type] : required) {
        // Presence is not enough: the default skin's id listed as a Ball, or given another unlock
        // rule such as "gemDraw", fails as well.
        const auto it = defaults.find(id);
        if (it == defaults.end() || it->second != type)
            r.Fail("items", std::string("expected the ") + std::string(ToString(type)) + " \"" + id +
                                "\" with the unlock rule \"default\"");
    }
    return out;
}

std::shared_ptr<const ShopInventoryScriptable> ShopInventoryScriptable::Load(std::string_view path) {
    // The inventory is shared and const, so holders cannot change it for one another.
    return engine::Resources::Load<ShopInventoryScriptable>(path);
}

}  // namespace Korvane::Zintaro
