/*
 * Makes the icon sprites of shop items and caches their textures by resource root, item id and
 * size. For looks in the cache first, then asks the ball painter if one is set, and otherwise
 * draws a simple vector icon in the colours the catalogue gives the item. Every failed lookup of a
 * colour ends in a built-in default, so an item with an incomplete look still gets an icon. The
 * painter and the cache are function statics shared by all callers.
 */
#include "game/shop/ItemIcons.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/VectorArt.h"
#include "game/shop/BaseShopItem.h"

namespace Korvane::Zintaro {

using engine::Color;
using engine::VectorShape;

namespace {

// The colour of the look's member `name`, or `fallback` when the catalogue has none.
Color LookColor(const nlohmann::json* colors, const char* name, Color fallback) {
    if (!colors || !colors->contains(name) || !(*colors)[name].is_string()) return fallback;
    Color c = fallback;
    // The result of a failed parse is dropped in favour of the fallback, whatever was written to
    // `c`.
    if (!Color::FromHex((*colors)[name].get<std::string>().c_str(), c)) return fallback;
    return c;
}

// Null stands for every way the colours can be absent: no catalogue, no "items", no such id, or an
// item without a look or its colours. The pointer leads into the loaded catalogue; For uses it at
// once and does not keep it.
const nlohmann::json* ColorsOf(const std::string& itemId) {
    const nlohmann::json* catalogue = engine::Resources::LoadJson("catalogue/items");
    if (!catalogue || !catalogue->contains("items")) return nullptr;
    for (const auto& item : (*catalogue)["items"]) {
        if (item.value("id", std::string()) != itemId) continue;
        if (!item.contains("look") || !item["look"].contains("colors")) return nullptr;
        return &item["look"]["colors"];
    }
    return nullptr;
}

VectorShape Circle(Color color, float cx, float cy, float r) {
    VectorShape s;
    s.kind = VectorShape::Kind::Circle;
    s.color = color;
    s.center = {cx, cy};
    s.radii = {r, r};
    return s;
}

VectorShape Ellipse(Color color, float cx, float cy, float rx, float ry) {
    VectorShape s = Circle(color, cx, cy, rx);
    s.kind = VectorShape::Kind::Ellipse;
    s.radii = {rx, ry};
    return s;
}

VectorShape Rect(Color color, float x0, float y0, float x1, float y1, float radius = 0.0f) {
    VectorShape s;
    s.kind = VectorShape::Kind::Rect;
    s.color = color;
    s.min = {x0, y0};
    s.max = {x1, y1};
    s.cornerRadius = radius;
    return s;
}

// A ring reads `radii` as outer and inner radius, where an ellipse reads the same field as its x
// and y radii.
VectorShape Ring(Color color, float cx, float cy, float outer, float inner) {
    VectorShape s = Circle(color, cx, cy, outer);
    s.kind = VectorShape::Kind::Ring;
    s.radii = {outer, inner};
    return s;
}

// Head and shoulders in the skin's colours (y up, 0..1).
engine::VectorIcon SkinIcon(const nlohmann::json* colors) {
    const Color shirt = LookColor(colors, "shirt", Color(1.0f, 0.48f, 0.1f));
    const Color skin = LookColor(colors, "skin", Color(0.95f, 0.76f, 0.49f));
    const Color hair = LookColor(colors, "hair", Color(0.29f, 0.18f, 0.1f));
    engine::VectorIcon icon;
    // The parts overlap so that no gap shows: the neck spans 0.36 to 0.48 in height, while the
    // shirt ends and the head begins at 0.42 (0.62 less the radius 0.2).
    icon.shapes = {
        Rect(shirt, 0.14f, 0.04f, 0.86f, 0.42f, 0.16f),
        Rect(skin, 0.43f, 0.36f, 0.57f, 0.48f),
        Circle(skin, 0.5f, 0.62f, 0.2f),
        Ellipse(hair, 0.5f, 0.75f, 0.21f, 0.11f),
        Circle(Color(0.12f, 0.12f, 0.16f), 0.43f, 0.6f, 0.025f),
        Circle(Color(0.12f, 0.12f, 0.16f), 0.57f, 0.6f, 0.025f),
    };
    return icon;
}

// A ball in its base colour with its lines.
engine::VectorIcon BallIcon(const nlohmann::json* colors) {
    const Color base = LookColor(colors, "base", Color(0.95f, 0.55f, 0.16f));
    const Color lines = LookColor(colors, "lines", Color(0.35f, 0.18f, 0.05f));
    engine::VectorIcon icon;
    // The lines fit the ball: 0.06 to 0.94 is its full width, 0.5 plus or minus the radius 0.44,
    // and the outline is 0.03 thick like the two bars.
    icon.shapes = {
        Circle(base, 0.5f, 0.5f, 0.44f),
        Rect(lines, 0.06f, 0.485f, 0.94f, 0.515f),
        Rect(lines, 0.485f, 0.06f, 0.515f, 0.94f),
        Ring(lines, 0.5f, 0.5f, 0.44f, 0.41f),
        Circle(Color(1.0f, 1.0f, 1.0f, 0.35f), 0.36f, 0.66f, 0.07f),
    };
    return icon;
}

ItemIcons::BallPortrait& Portrait() {
    static ItemIcons::BallPortrait portrait;
    return portrait;
}

using PaintedIcons = std::map<std::pair<std::string, int>, std::shared_ptr<engine::UiTexture>>;
PaintedIcons& Painted() {
    static PaintedIcons painted;
    return painted;
}

}  // namespace

// The whole cache is emptied, skins included; those are simply drawn again when next asked for.
void ItemIcons::SetBallPortrait(BallPortrait portrait) {
    Portrait() = std::move(portrait);
    Painted().clear();  // the balls painted before are painted again by the new painter
}

engine::Sprite ItemIcons::For(const BaseShopItem& item, int size) {
    return For(item.itemId, item.ItemType == ShopItemType::Ball, size);
}

engine::Sprite ItemIcons::For(const std::string& itemId, bool isBall, int size) {
    PaintedIcons& painted = Painted();
    // The root is part of the key, so the same id under another resource root gets its own
    // picture. `isBall` is not, which relies on ids being unique across skins and balls.
    const auto key = std::make_pair(engine::Resources::Root() + "|" + itemId, size);
    auto it = painted.find(key);
    // A painter that returns null leaves `it` at the end, and the vector drawing below takes over.
    if (it == painted.end() && isBall && Portrait())
        if (auto portrait = Portrait()(itemId, size)) it = painted.emplace(key, std::move(portrait)).first;
    if (it == painted.end()) {
        const nlohmann::json* colors = ColorsOf(itemId);
        // The drawn icon is cached even in default colours, so the warning comes once for each key
        // until the cache is cleared, not at every request.
        if (!colors) engine::Log::Warning("ItemIcons: {} has no colours in the catalogue; drawn in the default look", itemId);
        engine::VectorIcon icon = isBall ? BallIcon(colors) : SkinIcon(colors);
        icon.name = itemId;
        it = painted.emplace(key, icon.Rasterize(size)).first;
    }
    engine::Sprite sprite;
    sprite.texture = it->second;
    sprite.name = itemId;
    return sprite;
}

}  // namespace Korvane::Zintaro
