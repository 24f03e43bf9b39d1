#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/ui/UiGeometry.h"

namespace Korvane::Zintaro {

class BaseShopItem;

// The picture of a catalogue item on buttons and popups, painted from the
// colours of its look in the catalogue (data/catalogue/items.json): a skin as
// a head and shoulders, a ball as the ball itself with its own pattern, as the
// presentation paints it (a plain ball with lines until one is handed over).
// Made once an item.
class ItemIcons {
public:
    // The picture of ball `ballId` at `size` pixels square, or none for a ball it does not know.
    using BallPortrait = std::function<std::shared_ptr<engine::UiTexture>(const std::string& ballId, int size)>;
    static void SetBallPortrait(BallPortrait portrait);

    static engine::Sprite For(const BaseShopItem& item, int size = 256);
    static engine::Sprite For(const std::string& itemId, bool isBall, int size = 256);
};

}  // namespace Korvane::Zintaro
