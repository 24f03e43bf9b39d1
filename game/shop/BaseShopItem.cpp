/*
 * Keeps no unlocked flag of its own; each call asks the player's inventory for itemId.
 */
#include "game/shop/BaseShopItem.h"

#include "game/progression/DataProvider.h"

namespace Korvane::Zintaro {

bool BaseShopItem::IsUnlocked() const { return Data::DataProvider::GetPlayerHasInventoryItem(itemId); }

}  // namespace Korvane::Zintaro
