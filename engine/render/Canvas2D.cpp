/*
 * Records a frame's 2D drawing as a list of commands, each with its own copy of the transform and
 * clip in force when it was added. Later changes to either therefore leave earlier commands alone.
 * Begin comes first, since the outermost clip is cut to the canvas size.
 */
#include "engine/render/Canvas2D.h"

#include <algorithm>

namespace engine {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch at an edge count as not overlapping.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

void Canvas2D::Begin(int width, int height) {
    width_ = width;
    height_ = height;
    clips_.clear();
    commands_.clear();
    transform_ = glm::mat3(1.0f);
}

// Empty rectangles and those under an empty clip are dropped here, so they never reach the command
// list.
void Canvas2D::Add(Command c) {
    if (c.rect.width <= 0 || c.rect.height <= 0) return;
    c.transform = transform_;
    if (!clips_.empty()) {
        c.clipped = true;
        c.clip = clips_.back();
        if (c.clip.width <= 0 || c.clip.height <= 0) return;  // clipped away entirely
    }
    commands_.push_back(std::move(c));
}

void Canvas2D::DrawRect(const PixelRect& rect, Color color, float cornerRadius) {
    if (color.a <= 0.0f) return;
    Command c;
    c.rect = rect;
    c.color = color;
    c.cornerRadius = cornerRadius;
    Add(std::move(c));
}

void Canvas2D::DrawTexture(const PixelRect& rect, std::shared_ptr<Texture> texture, Color tint, float cornerRadius,
                           const PixelRect& uv) {
    if (tint.a <= 0.0f) return;
    Command c;
    c.rect = rect;
    c.color = tint;
    c.texture = std::move(texture);
    c.uv = uv;
    c.cornerRadius = cornerRadius;
    Add(std::move(c));
}

// Stores the intersection, so the top entry alone is the full clip: {10, 10, 50, 50} then {40, 40,
// 50, 50} leaves {40, 40, 20, 20}.
void Canvas2D::PushClip(const PixelRect& rect) { clips_.push_back(Intersect(currentClip(), rect)); }

void Canvas2D::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

PixelRect Canvas2D::currentClip() const {
    if (!clips_.empty()) return clips_.back();
    return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

}  // namespace engine
