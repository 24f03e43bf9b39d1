#include "game/ui/screens/FlagSprites.h"

#include <map>

#include "engine/render/Texture.h"
#include "game/presentation/FlagPainter.h"

namespace Korvane::Zintaro {

engine::Sprite FlagSprites::FromTexture(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {};
    // One interface texture a picture (and version), as the flags are few. A
    // picture gone may leave its address to a new one: the entry holds the
    // picture weakly and counts only while it is that same picture.
    struct Slot {
        std::weak_ptr<const engine::Texture> picture;
        uint64_t version = 0;
        engine::Sprite sprite;
    };
    static std::map<const engine::Texture*, Slot> cache;
    Slot& slot = cache[texture.get()];
    if (slot.sprite.texture && slot.picture.lock() == texture && slot.version == texture->version()) return slot.sprite;
    // The scene's pictures run top-down; the interface's bottom-up.
    const int w = texture->width(), h = texture->height();
    const auto& src = texture->pixels();
    std::vector<uint8_t> rgba(src.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row));
    engine::Sprite sprite;
    sprite.texture = engine::UiTexture::Make(w, h, std::move(rgba));
    sprite.name = texture->name;
    slot = {texture, texture->version(), sprite};
    return sprite;
}

engine::Sprite FlagSprites::For(const FlagRef& flag) {
    if (!flag) return {};
    static std::map<const FlagImage*, std::pair<FlagRef, engine::Sprite>> cache;
    auto it = cache.find(flag.get());
    if (it != cache.end()) return it->second.second;
    engine::Sprite sprite = FromTexture(FlagPainter::Paint(*flag));
    cache[flag.get()] = {flag, sprite};  // the flag is kept, so its address stays its own
    return sprite;
}

}  // namespace Korvane::Zintaro
