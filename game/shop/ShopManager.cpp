/*
 * Decides how shop items become the player's and which can be offered next. The lookups and draws
 * read the catalogue in shopInventory and find nothing when it is missing. An unlock arrives by
 * ManuallyUnlockItem, PurchaseItem or an achievement event; each path adds an item not yet owned
 * to the inventory, lists it as unused, then raises onItemUnlocked, which the manager itself hears
 * to send analytics. The unused lists behind the new-item badges are set up in Awake, changed in
 * memory and saved in OnDestroy.
 */
#include "game/shop/ShopManager.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Date.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/common/StoredKeys.h"
#include "game/services/PellmarkProxy.h"

namespace Korvane::Zintaro {

// Raised once the item is in the inventory and its unused list, so a listener sees the unlock as
// done. The default items given in Start raise nothing.
engine::Event<const BaseShopItem&> ShopManager::onItemUnlocked;

namespace {

using Data::DataProvider;

template <class Item>
const Item* FindById(const std::vector<Item>& items, std::string_view id) {
    for (const Item& item : items)
        if (item.itemId == id) return &item;
    return nullptr;
}

template <class T>
T RandomElement(const std::vector<T>& list) {
    // The list must not be empty, so callers check first. Range leaves out its upper bound: three
    // elements give an index from 0 to 2.
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

void ReportUnlock(ShopItemType type) {
    if (AchievementManager* achievements = AchievementManager::Instance())
        achievements->ReportAchievementProgress(
            type == ShopItemType::Skin ? AchievementType::UnlockSkins : AchievementType::UnlockBalls, 1);
}

// A lasting empty list for loops to fall back on without a catalogue. With a temporary in its
// place, the conditional in those loops would copy the catalogue's list, and the item pointers
// collected from the copy would dangle.
const std::vector<BaseShopItem>& NoItems() {
    static const std::vector<BaseShopItem> none;
    return none;
}

}  // namespace

void ShopManager::Awake() {
    if (_instance && _instance.get() != this) engine::Log::Error("ShopManager instance already exists!");
    _instance.Reset(this);
    if (StoredKeys::Has(StoredKeys::SHOP_NOTIFICATION_DATA)) {
        _shopNotificationData = ShopNotificationData::Load();
    } else {
        _shopNotificationData = ShopNotificationData{};
        _shopNotificationData.Save();
    }
    if (!shopInventory) engine::Log::Error("ShopManager: no item catalogue assigned; the shop is empty");
    // Subscribed after the notification data is in place, since an unlock heard earlier would add
    // to lists that the load then replaces.
    _subscriptions.push_back(
        AchievementProgress::onAchievementUnlocked.SubscribeScoped(this, &ShopManager::OnAchievementUnlocked));
    _subscriptions.push_back(onItemUnlocked.SubscribeScoped(this, &ShopManager::TrackItemUnlocked));
}

void ShopManager::Start() {
    for (const char* id : {ShopInventoryScriptable::DEFAULT_SKIN, ShopInventoryScriptable::DEFAULT_BALL})
        if (!DataProvider::GetPlayerHasInventoryItem(id)) DataProvider::AddPlayerInventoryItem(id);
}

void ShopManager::OnDestroy() {
    // A manager that woke (and so subscribed) keeps the notifications it changed.
    if (!_subscriptions.empty()) _shopNotificationData.Save();
}

// --- lookups ---

const AchievementBasedShopItem* ShopManager::GetAchievementShopItem(std::string_view itemID) const {
    return shopInventory ? FindById(shopInventory->achievementItems, itemID) : nullptr;
}

const PurchasableShopItem* ShopManager::GetPurchasableShopItem(std::string_view itemID) const {
    return shopInventory ? FindById(shopInventory->purchasableShopItems, itemID) : nullptr;
}

const BaseShopItem* ShopManager::GetManuallyUnlockedItem(std::string_view itemID) const {
    return shopInventory ? FindById(shopInventory->manuallyUnlockedItems, itemID) : nullptr;
}

int ShopManager::GetNumberOfUnlockedItemsByType(ShopItemType type) const {
    if (!shopInventory) return 0;
    int n = 0;
    // Each comparison adds 0 or 1. Purchasable items are not part of this count.
    for (const auto& item : shopInventory->manuallyUnlockedItems) n += item.ItemType == type && item.IsUnlocked();
    for (const auto& item : shopInventory->achievementItems) n += item.ItemType == type && item.IsUnlocked();
    return n;
}

std::vector<const BaseShopItem*> ShopManager::GetManuallyUnlockedItemsByTag(bool includeUnlocked, ItemTag tag,
                                                                            ShopItemType itemType) const {
    std::vector<const BaseShopItem*> out;
    for (const auto& item : shopInventory ? shopInventory->manuallyUnlockedItems : NoItems())
        if (item.Tag == tag && item.ItemType == itemType && (includeUnlocked || !item.IsUnlocked()))
            out.push_back(&item);
    return out;
}

const BaseShopItem* ShopManager::GetRandomManuallyUnlockedItemByTag(bool includeUnlocked, ItemTag tag) const {
    std::vector<const BaseShopItem*> candidates;
    for (const auto& item : shopInventory ? shopInventory->manuallyUnlockedItems : NoItems())
        if (item.Tag == tag && (includeUnlocked || !item.IsUnlocked())) candidates.push_back(&item);
    return candidates.empty() ? nullptr : RandomElement(candidates);
}

const BaseShopItem* ShopManager::GetRandomMysteryBoxRewardItem(int chancesToGetUniqueItem) const {
    std::vector<const BaseShopItem*> commons, uniques;
    for (const auto& item : shopInventory ? shopInventory->manuallyUnlockedItems : NoItems()) {
        if (item.IsUnlocked()) continue;
        if (item.Tag == ItemTag::Common) commons.push_back(&item);
        if (item.Tag == ItemTag::Unique) uniques.push_back(&item);
    }
    // With one pool empty the chance no longer matters: the draw is even over whatever is left,
    // and null tells the caller that both pools are used up.
    if (commons.empty() || uniques.empty()) {
        std::vector<const BaseShopItem*> pool = commons;
        pool.insert(pool.end(), uniques.begin(), uniques.end());
        return pool.empty() ? nullptr : RandomElement(pool);
    }
    const int r = engine::Random::Range(1, 100);  // 1 to 99
    // Strictly less, so a chance of 30 gives a unique item on rolls 1 to 29, which is 29 of 99; a
    // chance of 1 never does and 100 always does.
    return r < chancesToGetUniqueItem ? RandomElement(uniques) : RandomElement(commons);
}

// The last discount date is just read here, so until it becomes today, asking again can draw
// another skin.
bool ShopManager::TryGetDailyDiscountedSkin(const AchievementBasedShopItem*& discountedItem) const {
    discountedItem = nullptr;
    // LevelManager stores the level number whenever it changes; reading the
    // store keeps the shop free of the level code (and of its link cycle).
    const int level = StoredKeys::Get(StoredKeys::CURRENT_GLOBAL_LEVEL_ID);
    const bool due =
        DataProvider::GetLastDiscountDate() != engine::Clock::Current().Today() && level > DAILY_DISCOUNT_AFTER_LEVEL;
    if (!due || !shopInventory) return false;
    std::vector<const AchievementBasedShopItem*> candidates;
    for (const auto& item : shopInventory->achievementItems)
        if (item.ItemType == ShopItemType::Skin && !item.IsUnlocked()) candidates.push_back(&item);
    if (!candidates.empty()) discountedItem = RandomElement(candidates);
    return discountedItem != nullptr;
}

// --- unlocks ---

void ShopManager::ManuallyUnlockItem(const BaseShopItem& item) {
    // An owned item stops here, so a repeated call neither raises the event nor counts twice
    // towards the achievement.
    if (item.IsUnlocked()) return;
    engine::PlayerPrefs::Transaction step;  // the item and its "new" mark together
    DataProvider::AddPlayerInventoryItem(item.itemId);
    AddItemToUnusedItems(item.itemId, item.ItemType);
    // Raised after the inventory is updated, because TrackItemUnlocked counts the unlocked items
    // while it runs and the number should include this one.
    onItemUnlocked.Raise(item);
    ReportUnlock(item.ItemType);
}

void ShopManager::PurchaseItem(const PurchasableShopItem& item, int price,
                               const std::function<void(const std::string&, bool)>& callback) {
    const bool success = DataProvider::GetPlayerGems() >= price;
    if (success) {
        // The gems paid and the item bought are kept together or not at all.
        engine::PlayerPrefs::Transaction step;
        DataProvider::SubtractPlayerGems(price);
        if (!item.IsUnlocked()) {
            DataProvider::AddPlayerInventoryItem(item.itemId);
            ReportUnlock(item.ItemType);
        }
        AddItemToUnusedItems(item.itemId, item.ItemType);
        onItemUnlocked.Raise(item);
    }
    // Called on success and failure alike, after the transaction's scope has closed, so the
    // callback's own writes are not part of the purchase.
    if (callback) callback(item.itemId, success);
}

void ShopManager::AddCoins(int amount) { DataProvider::AddPlayerGems(amount); }

void ShopManager::OnAchievementUnlocked(const AchievementProgress& achievement) {
    if (!shopInventory) return;
    const AchievementBasedShopItem* item = nullptr;
    for (const auto& candidate : shopInventory->achievementItems)
        if (candidate.achievementId == achievement.achievementID) {
            item = &candidate;
            break;
        }
    if (!item || item->IsUnlocked()) return;
    DataProvider::AddPlayerInventoryItem(item->itemId);
    AddItemToUnusedItems(item->itemId, item->ItemType);
    onItemUnlocked.Raise(*item);
}

// --- analytics ---

std::string ShopManager::UnlockEventName(ShopItemType type, int n) {
    // True for counts 2 to 6 and for 1, 10, 19, 28 and so on in nines. The name carries the count
    // less one in three digits: a second skin ends in skin:001 and a tenth in skin:009, while 7
    // gives an empty name and nothing is sent.
    const bool sends = (n >= 2 && n <= 6) || (n >= 1 && (n - 1) % 9 == 0);
    if (!sends) return {};
    return fmt::format("{}{}:{:03d}", ANALYTICS_UNLOCK_PREFIX, type == ShopItemType::Skin ? "skin" : "ball", n - 1);
}

void ShopManager::TrackItemUnlocked(const BaseShopItem& item) {
    const std::string name = UnlockEventName(item.ItemType, GetNumberOfUnlockedItemsByType(item.ItemType));
    if (!name.empty()) Pellmark::TrackCustomEvent(name, Pellmark::Properties{});
}

// --- new-item badges ---

std::vector<std::string>& ShopManager::UnusedList(ShopItemType type) {
    return type == ShopItemType::Skin ? _shopNotificationData.unusedSkins : _shopNotificationData.unusedBalls;
}

void ShopManager::AddItemToUnusedItems(const std::string& item, ShopItemType type) {
    auto& list = UnusedList(type);
    // Ids are kept once each, which is why MarkItemAsUsed can erase a single match and be done.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

const std::vector<std::string>& ShopManager::GetUnusedItemsByType(ShopItemType type) const {
    return type == ShopItemType::Skin ? _shopNotificationData.unusedSkins : _shopNotificationData.unusedBalls;
}

void ShopManager::MarkItemAsUsed(std::string_view itemId, ShopItemType type) {
    auto& list = UnusedList(type);
    if (auto it = std::find(list.begin(), list.end(), itemId); it != list.end()) list.erase(it);
}

// Replaces the earlier seen list with what is unused now. The unused lists keep their entries, so
// single items stay new while HasUnseenItems turns false.
void ShopManager::MarkUnusedItemsSeen() {
    nlohmann::json seen = nlohmann::json::array();
    for (const auto* list : {&_shopNotificationData.unusedSkins, &_shopNotificationData.unusedBalls})
        for (const std::string& id : *list) seen.push_back(id);
    // Invalid UTF-8 in an id is written as a replacement character, where the default handler
    // would throw.
    StoredKeys::Set(StoredKeys::SHOP_SEEN_ITEMS, seen.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool ShopManager::HasUnseenItems() const {
    // A stored list that cannot be read counts as nothing seen: the badge shows.
    std::vector<std::string> seen;
    if (auto text = StoredKeys::Get(StoredKeys::SHOP_SEEN_ITEMS)) {
        // With exceptions off, broken text yields a discarded value, which is no array and leaves
        // the list empty.
        const nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
        if (list.is_array())
            for (const auto& id : list)
                if (id.is_string()) seen.push_back(id.get<std::string>());
    }
    // With A and B unused and just A seen, B makes this true; no unused items means false.
    for (const auto* list : {&_shopNotificationData.unusedSkins, &_shopNotificationData.unusedBalls})
        for (const std::string& id : *list)
            if (std::find(seen.begin(), seen.end(), id) == seen.end()) return true;
    return false;
}

bool ShopManager::WasItemUsed(const BaseShopItem* item) const {
    // No item counts as used, and so does one not yet unlocked, since it is in neither list.
    if (!item) return true;
    const auto& list = GetUnusedItemsByType(item->ItemType);
    return std::find(list.begin(), list.end(), item->itemId) == list.end();
}

}  // namespace Korvane::Zintaro
