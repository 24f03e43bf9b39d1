#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/progression/AchievementProgress.h"
#include "game/progression/ShopNotificationData.h"
#include "game/shop/ShopInventoryScriptable.h"

namespace Korvane::Zintaro {

// Owns the item catalogue: which items are owned, every unlock, the list of
// unlocked items the player has not looked at yet (the "new" badges), the
// random rewards of the mystery box and the chest room, and when the daily
// discount is due. Ownership itself is stored through DataProvider.
class ShopManager : public engine::Behaviour {
public:
    static constexpr const char* ANALYTICS_UNLOCK_PREFIX = "shop:unlock:";
    // Levels up to this one never see the daily discount.
    static constexpr int DAILY_DISCOUNT_AFTER_LEVEL = 4;

    // The live manager, or none.
    static ShopManager* Instance() { return _instance.get(); }
    // Raised after an item has entered the inventory and its new-items list.
    static engine::Event<const BaseShopItem&> onItemUnlocked;

    // Set before the manager is woken (the scene does this).
    std::shared_ptr<const ShopInventoryScriptable> shopInventory;

    // --- lookups: the single item with this id in one list, or none ---
    const AchievementBasedShopItem* GetAchievementShopItem(std::string_view itemID) const;
    const PurchasableShopItem* GetPurchasableShopItem(std::string_view itemID) const;
    const BaseShopItem* GetManuallyUnlockedItem(std::string_view itemID) const;
    // Owned items of the type among the manually unlocked and the achievement items.
    int GetNumberOfUnlockedItemsByType(ShopItemType type) const;
    // Items of manuallyUnlockedItems with that tag and type, in catalogue
    // order; owned ones only when includeUnlocked.
    std::vector<const BaseShopItem*> GetManuallyUnlockedItemsByTag(bool includeUnlocked, ItemTag tag,
                                                                   ShopItemType itemType) const;
    // A random item of manuallyUnlockedItems with that tag, of either type; none when there is none.
    const BaseShopItem* GetRandomManuallyUnlockedItemByTag(bool includeUnlocked, ItemTag tag) const;
    // A locked common or unique item: unique with the chance (1..99 below
    // chancesToGetUniqueItem) when both pools hold some; none when neither does.
    const BaseShopItem* GetRandomMysteryBoxRewardItem(int chancesToGetUniqueItem) const;
    // True with a locked achievement skin when the discount is due: last offered
    // on another day and the current global level above 4.
    bool TryGetDailyDiscountedSkin(const AchievementBasedShopItem*& discountedItem) const;

    // --- unlocks ---
    // Nothing happens for an owned item. Otherwise: inventory, new-items list,
    // onItemUnlocked, then one UnlockSkins or UnlockBalls.
    void ManuallyUnlockItem(const BaseShopItem& item);
    // Pays `price` when the balance allows; the callback gets the id and the outcome.
    void PurchaseItem(const PurchasableShopItem& item, int price,
                      const std::function<void(const std::string& itemId, bool success)>& callback = {});
    void AddCoins(int amount);

    // --- new-item badges ---
    void AddItemToUnusedItems(const std::string& item, ShopItemType type);
    // The live list of the type.
    const std::vector<std::string>& GetUnusedItemsByType(ShopItemType type) const;
    void MarkItemAsUsed(std::string_view itemId, ShopItemType type);
    // False only while the item is in its type's new-items list; true for none.
    bool WasItemUsed(const BaseShopItem* item) const;
    // The shop was opened: every unused item has been shown to the player.
    void MarkUnusedItemsSeen();
    // An unused item the shop has not shown yet: what the menu's badge calls for.
    bool HasUnseenItems() const;

    // The unlock analytics name for n owned items of the type, or empty when
    // that count sends no event (n from 2 to 6, or n - 1 a multiple of 9).
    static std::string UnlockEventName(ShopItemType type, int n);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnAchievementUnlocked(const AchievementProgress& achievement);
    void TrackItemUnlocked(const BaseShopItem& item);
    std::vector<std::string>& UnusedList(ShopItemType type);

    static inline engine::Ref<ShopManager> _instance;
    ShopNotificationData _shopNotificationData;
    std::vector<engine::Subscription> _subscriptions;  // from waking, for the manager's life
};

}  // namespace Korvane::Zintaro
