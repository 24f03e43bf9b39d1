#pragma once
#include "game/shop/BaseShopItem.h"

namespace Korvane::Zintaro {

// An item sold for a fixed number of gems.
class PurchasableShopItem : public BaseShopItem {
public:
    int itemPrice = 0;
};

}  // namespace Korvane::Zintaro
