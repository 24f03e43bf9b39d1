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
// a head and shoulders, a ball as a ball with its lines; once the presentation
// hands over its painters, a skin's head with its own hair, hats and face and a
// ball with its own pattern. Made once an item.
class ItemIcons {
public:
    // The picture of item `id` at `size` pixels square, or none for an item it does not know.
    using Portrait = std::function<std::shared_ptr<engine::UiTexture>(const std::string& id, int size)>;
    using BallPortrait = Portrait;
    static void SetBallPortrait(Portrait portrait);
    static void SetSkinPortrait(Portrait portrait);

    static engine::Sprite For(const BaseShopItem& item, int size = 256);
    static engine::Sprite For(const std::string& itemId, bool isBall, int size = 256);
};

}  // namespace Korvane::Zintaro
