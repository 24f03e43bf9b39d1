#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

// One filled shape of an icon, in the icon's unit box (0..1, y up).
struct VectorShape {
    enum class Kind { Circle, Ellipse, Rect, Ring, Polygon, Star };
    Kind kind = Kind::Circle;
    Color color = Color::White();
    Vector2 center{0.5f};
    Vector2 radii{0.5f};      // circle: x; ellipse: both; ring: x outer, y inner; star: x outer, y inner
    Vector2 min{0.0f}, max{1.0f};  // rect
    float cornerRadius = 0.0f;     // rect
    int points = 5;                // star
    float rotation = 0.0f;         // star, degrees
    std::vector<Vector2> polygon;  // polygon, any simple shape (even-odd fill)
    bool Contains(Vector2 p) const;
    // A star as the polygon of its points; any other shape as it is.
    VectorShape AsPolygon() const;
};

// An icon: shapes painted in order, later ones over earlier ones.
struct VectorIcon {
    std::string name;
    std::vector<VectorShape> shapes;
    // The icon as a square texture of `size` pixels, anti-aliased by 4 x 4
    // samples a pixel; painted when its pixels are first read.
    std::shared_ptr<UiTexture> Rasterize(int size) const;
};

// The game's icons and shapes, described as vector data in data/ui/icons.json
// and turned into sprites on first use.
class VectorArt {
public:
    // Reads {"icons": {"gem": {"shapes": [ {"circle": [cx, cy, r], "color": "#RRGGBB"}, ... ]}}}.
    // Shape members: "circle": [cx, cy, r], "ellipse": [cx, cy, rx, ry], "rect": [x0, y0, x1, y1]
    // with optional "radius", "ring": [cx, cy, outer, inner], "star": [cx, cy, outer, inner, points]
    // with optional "rotation", "polygon": [[x, y], ...].
    static VectorArt FromJson(const nlohmann::json& json, DataReader& reader);
    // The library under data/ui/icons, loaded once.
    static const VectorArt& Default();

    const VectorIcon* Find(const std::string& name) const;
    // A sprite of the icon at `size` pixels; an empty sprite (and an error once) for an unknown name.
    Sprite GetSprite(const std::string& name, int size = 128) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, VectorIcon> icons_;
    mutable std::map<std::pair<std::string, int>, std::shared_ptr<UiTexture>> cache_;
};

}  // namespace engine
