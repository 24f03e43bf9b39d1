/*
 * Turns images into quads and triangles on a UiDrawList, and reads and writes colour channels for
 * animation. Drawing works in the element's own rectangle, trims that rectangle and its texture
 * coordinates together, and converts to screen points last. A partial fill leaves Image::Draw
 * early, as a cropped quad, a quad with a cut copy of the texture, or a triangle fan; a full one
 * ends in the same plain quad as a simple image. The cut copy is kept between draws and rebuilt
 * when its key or source changes.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine {

bool Graphic::SetAnimatedFloat(std::string_view property, float value) {
    if (property == "color.r") color.r = value;
    else if (property == "color.g") color.g = value;
    else if (property == "color.b") color.b = value;
    else if (property == "color.a") color.a = value;
    else return false;
    return true;
}

// An unknown name leaves `value` untouched, so callers must test the result before using it. The
// tint can't be reached by name here or in the setter.
bool Graphic::GetAnimatedFloat(std::string_view property, float& value) const {
    if (property == "color.r") value = color.r;
    else if (property == "color.g") value = color.g;
    else if (property == "color.b") value = color.b;
    else if (property == "color.a") value = color.a;
    else return false;
    return true;
}

namespace {

// Corners and texture coordinates run in the same order, from (x, y) along x first, and must stay
// paired. Each corner is converted separately, so the result need not be an upright rectangle on
// screen.
void Quad(UiDrawList& list, const RectTransform* rt, UiRect r, Vector2 uv0, Vector2 uv1,
          const std::shared_ptr<UiTexture>& tex, const Color& c, float cornerRadius = 0.0f) {
    const Vector2 corners[4] = {rt->LocalToScreen({r.x, r.y}), rt->LocalToScreen({r.x + r.width, r.y}),
                                rt->LocalToScreen({r.x + r.width, r.y + r.height}),
                                rt->LocalToScreen({r.x, r.y + r.height})};
    const Vector2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    list.AddQuad(tex, corners, uvs, c, cornerRadius);
}

}  // namespace

void Image::Draw(UiDrawList& list, float alpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    UiRect r = rt->rect();
    const Color c = DrawColor(alpha);
    if (c.a <= 0.0f) return;
    Vector2 uv0 = sprite.texture ? sprite.uvMin : Vector2(0.0f);
    Vector2 uv1 = sprite.texture ? sprite.uvMax : Vector2(1.0f);
    if (preserveAspect && sprite.texture) {
        const Vector2 s = sprite.size();
        if (s.x > 0 && s.y > 0) {
            // The smaller ratio makes the whole sprite fit: a 50x50 sprite in a 200x100 rectangle
            // gets min(4, 2) = 2, so it is drawn 100x100, centred, with 50 units free on either
            // side.
            const float scale = std::min(r.width / s.x, r.height / s.y);
            const Vector2 size = s * scale;
            r = {r.center().x - size.x * 0.5f, r.center().y - size.y * 0.5f, size.x, size.y};
        }
    }
    const float amount = Mathf::Clamp01(fillAmount);
    if (type == Type::Filled && amount <= 0.0f) return;
    if (type == Type::Filled && amount < 1.0f) {
        if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
            const bool horizontal = fillMethod == FillMethod::Horizontal;
            const bool fromFar = fillOrigin == 1;
            const int axis = horizontal ? 0 : 1;
            float lo = horizontal ? r.x : r.y, len = horizontal ? r.width : r.height;
            float ulo = uv0[axis], ulen = uv1[axis] - uv0[axis];
            // Position and texture range are cut by the same share, so the sprite is cropped and
            // not squeezed. With width 200, amount 0.25 and the far origin, the quad starts 150
            // in, is 50 wide and shows the last quarter of the texture range.
            if (fromFar) {
                lo += len * (1.0f - amount);
                ulo += ulen * (1.0f - amount);
            }
            len *= amount;
            ulen *= amount;
            if (horizontal) {
                r.x = lo;
                r.width = len;
            } else {
                r.y = lo;
                r.height = len;
            }
            uv0[axis] = ulo;
            uv1[axis] = ulo + ulen;
            Quad(list, rt, r, uv0, uv1, sprite.texture, c);
            return;
        }
        if (sprite.texture) {
            // The cut copy has the source's full size, so the sprite's texture coordinates fit it
            // unchanged.
            Quad(list, rt, r, uv0, uv1, RadialCut(amount), c);
            return;
        }
        // Radial: a fan from the centre, starting at the origin side, sweeping `amount` of a turn.
        const float startDeg[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        const float start = startDeg[std::clamp(fillOrigin, 0, 3)];
        const float sweep = 360.0f * amount * (fillClockwise ? -1.0f : 1.0f);
        // A quarter fill gets 16 slices of 5.625 degrees; very small amounts still get three.
        const int steps = std::max(3, static_cast<int>(std::ceil(64.0f * amount)));
        const Vector2 center = r.center();
        const float radius = std::hypot(r.width, r.height);  // reaches past the corners, clipped below
        std::vector<UiVertex> v;
        std::vector<uint32_t> idx;
        auto uvAt = [&](Vector2 p) {
            return uv0 + (uv1 - uv0) * Vector2((p.x - r.x) / std::max(r.width, 1e-6f), (p.y - r.y) / std::max(r.height, 1e-6f));
        };
        // A direction almost parallel to one axis would divide by nearly zero, so that axis gets
        // `radius`, which is never less than half the other side, and the other axis decides the
        // distance.
        auto clampToRect = [&](Vector2 dir) {
            // The point where the ray from the centre along `dir` leaves the rectangle.
            const float tx = std::fabs(dir.x) > 1e-6f ? (r.width * 0.5f) / std::fabs(dir.x) : radius;
            const float ty = std::fabs(dir.y) > 1e-6f ? (r.height * 0.5f) / std::fabs(dir.y) : radius;
            return center + dir * std::min(tx, ty);
        };
        v.push_back({rt->LocalToScreen(center), uvAt(center), c});
        for (int i = 0; i <= steps; ++i) {
            const float a = (start + sweep * static_cast<float>(i) / steps) * Mathf::Deg2Rad;
            const Vector2 p = clampToRect({std::cos(a), std::sin(a)});
            v.push_back({rt->LocalToScreen(p), uvAt(p), c});
        }
        // Vertex 0 is the centre and the rim holds steps + 1 points, so the last slice ends at
        // index steps + 1.
        for (int i = 0; i < steps; ++i) {
            idx.push_back(0);
            idx.push_back(static_cast<uint32_t>(1 + i));
            idx.push_back(static_cast<uint32_t>(2 + i));
        }
        list.AddTriangles(sprite.texture ? sprite.texture : UiTexture::White(), v, idx);
        return;
    }
    // Rounded corners are in reference units; the draw list takes pixels.
    const float radiusPixels = cornerRadius > 0.0f && rt->canvas() ? cornerRadius * rt->canvas()->scaleFactor() : cornerRadius;
    Quad(list, rt, r, uv0, uv1, sprite.texture, c, radiusPixels);
}

std::shared_ptr<UiTexture> Image::RadialCut(float amount) {
    const UiTexture& src = *sprite.texture;
    // Amounts are rounded to 1/1024, so tiny changes reuse the cut. Half full from origin 2,
    // clockwise, gives 512 * 16 + 4 + 1 = 8197.
    const int key = static_cast<int>(std::lround(amount * 1024.0f)) * 16 + fillOrigin * 2 + (fillClockwise ? 1 : 0);
    if (radialCut_ && radialSource_ == src.id * 1000003u + src.version && radialKey_ == key) return radialCut_;
    const float startDeg[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = startDeg[std::clamp(fillOrigin, 0, 3)];
    std::vector<uint8_t> rgba = src.rgba();
    const int x0 = static_cast<int>(sprite.uvMin.x * src.width), x1 = static_cast<int>(sprite.uvMax.x * src.width);
    const int y0 = static_cast<int>(sprite.uvMin.y * src.height), y1 = static_cast<int>(sprite.uvMax.y * src.height);
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Offsets are taken at pixel centres and scaled by the opposite side, which treats the
            // sprite as a square. In a 200x100 sprite the corner offset (100, 50) becomes (10000,
            // 10000), exactly 45 degrees, so the diagonals meet the corners.
            float a = std::atan2((static_cast<float>(y) + 0.5f - cy) * static_cast<float>(x1 - x0),
                                 (static_cast<float>(x) + 0.5f - cx) * static_cast<float>(y1 - y0)) * Mathf::Rad2Deg;
            // The share of the sweep, from the origin side in the fill direction.
            float d = fillClockwise ? start - a : a - start;
            // Wrapping turns negative differences into a share of the full turn: clockwise from
            // 90, a pixel at 180 gives -90, then 270, then 0.75, so it stays visible only from
            // three quarters on.
            d = Mathf::Repeat(d, 360.0f) / 360.0f;
            if (d > amount) rgba[(static_cast<size_t>(y) * static_cast<size_t>(src.width) + static_cast<size_t>(x)) * 4 + 3] = 0;
        }
    }
    radialCut_ = UiTexture::Make(src.width, src.height, std::move(rgba));
    radialSource_ = src.id * 1000003u + src.version;
    radialKey_ = key;
    return radialCut_;
}

void RawImage::Draw(UiDrawList& list, float alpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Color c = DrawColor(alpha);
    if (c.a <= 0.0f) return;
    Quad(list, rt, rt->rect(), uvRect.min(), uvRect.max(), texture, c);
}

}  // namespace engine
