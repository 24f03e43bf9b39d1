/*
 * Turns icons described in JSON into square RGBA sprites. FromJson fills the icon map. GetSprite
 * looks an icon up there, has Rasterize make a texture for that name and size, and keeps it in the
 * cache. Rasterize copies the shapes, each with a bounding box, into a deferred texture; when that
 * is painted, Paint puts sample points to each shape's Contains. Shapes stay in the icon's unit
 * coordinates throughout, so one description serves every pixel size.
 */
#include "engine/ui/VectorArt.h"

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

// Tests a point in unit coordinates. Prepare's box must enclose every point accepted here, because
// Paint skips this test for samples outside the box.
bool VectorShape::Contains(Vector2 p) const {
    switch (kind) {
        case Kind::Circle: return glm::length(p - center) <= radii.x;
        case Kind::Ellipse: {
            // Scales the ellipse to a unit circle; the floor on the radii prevents a division by
            // zero. With radii (0.4, 0.2), an offset of (0.2, 0.1) becomes (0.5, 0.5), whose
            // squared length 0.5 is inside.
            const Vector2 d = (p - center) / glm::max(radii, Vector2(1e-6f));
            return glm::dot(d, d) <= 1.0f;
        }
        case Kind::Ring: {
            const float d = glm::length(p - center);
            return d <= radii.x && d >= radii.y;
        }
        case Kind::Rect: {
            if (p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y) return false;
            // Capped at half the shorter side so the clamp bounds below don't cross: a 0.4 by 0.2
            // rect with radius 0.3 uses 0.1.
            const float r = std::min({cornerRadius, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f});
            if (r <= 0.0f) return true;
            // Nearest point of the rect shrunk by r. Only near a corner do both axes differ and
            // the rounding show: in the unit rect with r = 0.2, (0.05, 0.05) clamps to (0.2, 0.2),
            // about 0.212 away, so it is outside.
            const Vector2 inner = glm::clamp(p, min + Vector2(r), max - Vector2(r));
            return glm::length(p - inner) <= r;
        }
        case Kind::Star: return AsPolygon().Contains(p);
        case Kind::Polygon: {
            const std::vector<Vector2>& pts = polygon;
            if (pts.size() < 3) return false;
            bool inside = false;
            // j trails i by one vertex, starting at the last, so the closing edge is tested too.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Vector2 a = pts[i], b = pts[j];
                // Each edge crossed to the right of p flips the result. A vertex exactly at p.y
                // counts as below, so two edges sharing it don't both count by mistake, and a
                // horizontal edge fails the first test, which keeps the divisor from being zero.
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            return inside;
        }
    }
    return false;
}

VectorShape VectorShape::AsPolygon() const {
    if (kind != Kind::Star) return *this;
    VectorShape out = *this;
    out.kind = Kind::Polygon;
    out.polygon.clear();
    // Fewer than three points are raised to three, giving six vertices.
    const int n = std::max(3, points);
    for (int i = 0; i < n * 2; ++i) {
        // Tips and notches alternate every 180/n degrees, starting with a tip straight up. For n =
        // 5 and no rotation, tips lie at 90, 162, ... and notches at 126, 198, ...
        const float a = (rotation + 90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(n)) * Mathf::Deg2Rad;
        const float r = i % 2 == 0 ? radii.x : radii.y;
        out.polygon.push_back(center + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return out;
}

namespace {

// A shape ready for sampling: stars as their polygons, with the box around it
// so that most samples are turned away without a test.
struct SampledShape {
    VectorShape shape;
    Vector2 low, high;
};

SampledShape Prepare(const VectorShape& s) {
    SampledShape out{s.AsPolygon(), {}, {}};
    const VectorShape& p = out.shape;
    switch (p.kind) {
        case VectorShape::Kind::Circle:
        case VectorShape::Kind::Ring: out.low = p.center - Vector2(p.radii.x); out.high = p.center + Vector2(p.radii.x); break;
        case VectorShape::Kind::Ellipse: out.low = p.center - p.radii; out.high = p.center + p.radii; break;
        case VectorShape::Kind::Rect: out.low = p.min; out.high = p.max; break;
        case VectorShape::Kind::Star:
        case VectorShape::Kind::Polygon:
            // Starts inverted so the first vertex sets both corners; with no vertices the box
            // stays inverted and rejects every sample.
            out.low = Vector2(std::numeric_limits<float>::max());
            out.high = Vector2(std::numeric_limits<float>::lowest());
            for (const Vector2& v : p.polygon) {
                out.low = glm::min(out.low, v);
                out.high = glm::max(out.high, v);
            }
            break;
    }
    return out;
}

// Returns size * size RGBA pixels with straight alpha, the row of lowest y first.
std::vector<uint8_t> Paint(const std::vector<SampledShape>& shapes, int size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a pixel's sub-cells: at x = 0, sx = 0 and size
                    // 128, p.x is 0.125 / 128.
                    const Vector2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size),
                                    (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size));
                    // Shapes are painted in order: the last one containing the sample wins.
                    const VectorShape* top = nullptr;
                    // Searching from the back finds the topmost shape first. Only that shape gives
                    // the sample its colour, so a translucent shape doesn't mix with those beneath
                    // it.
                    for (auto it = shapes.rbegin(); it != shapes.rend() && !top; ++it)
                        if (p.x >= it->low.x && p.x <= it->high.x && p.y >= it->low.y && p.y <= it->high.y &&
                            it->shape.Contains(p))
                            top = &it->shape;
                    if (!top) continue;
                    // Premultiplied accumulation so the edges blend cleanly.
                    r += top->color.r * top->color.a;
                    g += top->color.g * top->color.a;
                    b += top->color.b * top->color.a;
                    a += top->color.a;
                }
            }
            const float n = kSamples * kSamples;
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            // Dividing by the summed alpha undoes the premultiplication. Opaque white on 8 of 16
            // samples gives colour 255 and alpha 128; an uncovered pixel stays all zero.
            if (a > 0) {
                rgba[i + 0] = static_cast<uint8_t>(std::lround(std::min(1.0f, r / a) * 255.0f));
                rgba[i + 1] = static_cast<uint8_t>(std::lround(std::min(1.0f, g / a) * 255.0f));
                rgba[i + 2] = static_cast<uint8_t>(std::lround(std::min(1.0f, b / a) * 255.0f));
            }
            rgba[i + 3] = static_cast<uint8_t>(std::lround(std::min(1.0f, a / n) * 255.0f));
        }
    }
    return rgba;
}

}  // namespace

std::shared_ptr<UiTexture> VectorIcon::Rasterize(int size) const {
    size = std::max(1, size);
    std::vector<SampledShape> prepared;
    for (const auto& s : shapes) prepared.push_back(Prepare(s));
    // The closure owns its prepared shapes, so painting later doesn't depend on this icon still
    // existing.
    return UiTexture::Deferred(size, size, [prepared = std::move(prepared), size] { return Paint(prepared, size); });
}

namespace {

// Accepts arrays longer than n; callers read just the first n values. After a failure `out` may
// hold old or partial values.
bool Numbers(const nlohmann::json& v, size_t n, std::vector<float>& out) {
    if (!v.is_array() || v.size() < n) return false;
    out.clear();
    for (const auto& x : v) {
        if (!DataReader::IsDesignedNumber(x)) return false;
        out.push_back(x.get<float>());
    }
    return true;
}

}  // namespace

VectorArt VectorArt::FromJson(const nlohmann::json& json, DataReader& reader) {
    VectorArt art;
    const nlohmann::json* icons = reader.Object(json, "", "icons");
    if (!icons) return art;
    for (auto it = icons->begin(); it != icons->end(); ++it) {
        const std::string where = DataReader::Member("icons", it.key());
        VectorIcon icon;
        icon.name = it.key();
        const nlohmann::json* shapes = reader.Array(it.value(), where, "shapes", 1);
        if (!shapes) continue;
        for (size_t i = 0; i < shapes->size(); ++i) {
            const auto& sj = (*shapes)[i];
            const std::string sw = DataReader::Index(DataReader::Member(where, "shapes"), i);
            VectorShape s;
            s.color = reader.ColorHex(sj, sw, "color");
            std::vector<float> n;
            // Kinds are tried in this order, so a shape naming several is read as the first one
            // found.
            if (sj.contains("circle")) {
                if (!Numbers(sj["circle"], 3, n)) reader.Fail(DataReader::Member(sw, "circle"), "expected [cx, cy, r]");
                else {
                    s.kind = VectorShape::Kind::Circle;
                    s.center = {n[0], n[1]};
                    s.radii = {n[2], n[2]};
                }
            } else if (sj.contains("ellipse")) {
                if (!Numbers(sj["ellipse"], 4, n)) reader.Fail(DataReader::Member(sw, "ellipse"), "expected [cx, cy, rx, ry]");
                else {
                    s.kind = VectorShape::Kind::Ellipse;
                    s.center = {n[0], n[1]};
                    s.radii = {n[2], n[3]};
                }
            } else if (sj.contains("ring")) {
                if (!Numbers(sj["ring"], 4, n)) reader.Fail(DataReader::Member(sw, "ring"), "expected [cx, cy, outer, inner]");
                else {
                    s.kind = VectorShape::Kind::Ring;
                    s.center = {n[0], n[1]};
                    s.radii = {n[2], n[3]};
                }
            } else if (sj.contains("rect")) {
                if (!Numbers(sj["rect"], 4, n)) {
                    reader.Fail(DataReader::Member(sw, "rect"), "expected [x0, y0, x1, y1]");
                } else {
                    s.kind = VectorShape::Kind::Rect;
                    s.min = {n[0], n[1]};
                    s.max = {n[2], n[3]};
                    s.cornerRadius = reader.OptFloat(sj, sw, "radius", 0.0f);
                }
            } else if (sj.contains("star")) {
                if (!Numbers(sj["star"], 5, n)) {
                    reader.Fail(DataReader::Member(sw, "star"), "expected [cx, cy, outer, inner, points]");
                } else {
                    s.kind = VectorShape::Kind::Star;
                    s.center = {n[0], n[1]};
                    s.radii = {n[2], n[3]};
                    // A fractional point count is truncated: 5.9 becomes 5.
                    s.points = static_cast<int>(n[4]);
                    s.rotation = reader.OptFloat(sj, sw, "rotation", 0.0f);
                }
            } else if (sj.contains("polygon")) {
                const auto& pj = sj["polygon"];
                s.kind = VectorShape::Kind::Polygon;
                bool ok = pj.is_array() && pj.size() >= 3;
                // Stops at the first bad point, so one fault is reported per polygon.
                for (size_t k = 0; ok && k < pj.size(); ++k) {
                    ok = Numbers(pj[k], 2, n);
                    if (ok) s.polygon.push_back({n[0], n[1]});
                }
                if (!ok) reader.Fail(DataReader::Member(sw, "polygon"), "expected at least three [x, y] points");
            } else {
                reader.Fail(sw, "expected one of circle, ellipse, ring, rect, star, polygon");
            }
            icon.shapes.push_back(std::move(s));
        }
        // The key is taken from icon.name before the assignment moves the icon's contents.
        art.icons_[icon.name] = std::move(icon);
    }
    return art;
}

const VectorArt& VectorArt::Default() {
    static const VectorArt art = [] {
        // Runs once; if loading fails, the library stays empty for the rest of the run.
        auto loaded = Resources::Load<VectorArt>("ui/icons");
        return loaded ? *loaded : VectorArt{};
    }();
    return art;
}

const VectorIcon* VectorArt::Find(const std::string& name) const {
    auto it = icons_.find(name);
    return it == icons_.end() ? nullptr : &it->second;
}

Sprite VectorArt::GetSprite(const std::string& name, int size) const {
    Sprite s;
    s.name = name;
    const VectorIcon* icon = Find(name);
    if (!icon) {
        // Shared by all VectorArt objects, so a name missing from several is logged once.
        static std::set<std::string> reported;
        if (reported.insert(name).second) Log::Error("VectorArt: no icon named '{}'", name);
        return s;
    }
    // Size is part of the key: one icon at 64 and at 128 has two textures, while repeated requests
    // share one.
    auto& tex = cache_[{name, size}];
    if (!tex) tex = icon->Rasterize(size);
    s.texture = tex;
    return s;
}

// Names come out sorted, in the map's order.
std::vector<std::string> VectorArt::names() const {
    std::vector<std::string> out;
    for (const auto& [n, i] : icons_) out.push_back(n);
    return out;
}

}  // namespace engine
