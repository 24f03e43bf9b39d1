#pragma once
#include <map>
#include <string>

#include "engine/ui/UiGeometry.h"

namespace Korvane::Zintaro {

class BaseShopItem;

// The picture of a catalogue item on buttons and popups, painted from the
// colours of its look in the catalogue (data/catalogue/items.json): a skin as
// a head and shoulders, a ball as a ball with its lines. Made once an item.
class ItemIcons {
public:
    static engine::Sprite For(const BaseShopItem& item, int size = 256);
    static engine::Sprite For(const std::string& itemId, bool isBall, int size = 256);
};

}  // namespace Korvane::Zintaro
