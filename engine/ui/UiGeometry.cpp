/*
 * Manages textures whose pixels can be painted on demand, and records draw commands in the order
 * they are added. A deferred texture starts unpainted, is painted by the first rgba() call, and
 * can drop its pixels and be painted again later. The draw list copies the clip on top of its
 * stack into each command, so a clip affects commands added between its push and its pop.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>

#include "engine/core/DeferredPaints.h"

namespace engine {

namespace {
uint64_t g_nextTextureId = 1;

DeferredPaints<UiTexture>& Deferreds() {
    // Built on first use, so it is ready even for a texture made during static initialisation.
    static DeferredPaints<UiTexture> deferreds;
    return deferreds;
}
}  // namespace

std::shared_ptr<UiTexture> UiTexture::Make(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<UiTexture>();
    t->width = width;
    t->height = height;
    t->rgba_ = std::move(rgba);
    t->id = g_nextTextureId++;
    return t;
}

std::shared_ptr<UiTexture> UiTexture::Deferred(int width, int height, std::function<std::vector<uint8_t>()> paint) {
    // The size is known at once, while the pixel array stays empty until rgba() runs the painter.
    auto t = Make(width, height, {});
    t->painter_ = std::move(paint);
    t->painted_ = false;
    Deferreds().Add(t);
    return t;
}

size_t UiTexture::PaintDeferred(std::chrono::microseconds budget) {
    return Deferreds().PaintFor(budget, [](const UiTexture& t) { t.rgba(); });
}

const std::vector<uint8_t>& UiTexture::rgba() const {
    if (!painted_ || released_) {
        rgba_ = painter_();
        // A request after a release shows that the pixels are still needed, so keep_ makes later
        // ReleasePixels calls leave them alone. A first paint leaves keep_ false.
        keep_ = released_;
        painted_ = true;
        released_ = false;
    }
    return rgba_;
}

void UiTexture::ReleasePixels() const {
    // Pixels given directly to Make have no painter to bring them back, so they stay.
    if (!painter_ || !painted_ || keep_) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(rgba_);
    released_ = true;
}

const std::shared_ptr<UiTexture>& UiTexture::White() {
    static const std::shared_ptr<UiTexture> white = Make(1, 1, {255, 255, 255, 255});
    return white;
}

std::optional<UiRect> UiDrawList::CurrentClip() const {
    return clips_.empty() ? std::nullopt : std::optional<UiRect>(clips_.back());
}

void UiDrawList::AddQuad(const std::shared_ptr<UiTexture>& texture, const Vector2 corners[4], const Vector2 uvs[4],
                         const Color& color, float cornerRadius) {
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::Quad;
    // White leaves the colour unchanged, so a quad without a texture comes out in its plain
    // colour.
    c.texture = texture ? texture : UiTexture::White();
    for (int i = 0; i < 4; ++i) {
        c.corners[i] = corners[i];
        c.uvs[i] = uvs[i];
    }
    c.color = color;
    c.cornerRadius = cornerRadius;
    c.clip = CurrentClip();
    commands_.push_back(std::move(c));
}

void UiDrawList::AddTriangles(const std::shared_ptr<UiTexture>& texture, std::vector<UiVertex> vertices,
                              std::vector<uint32_t> indices) {
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::Triangles;
    c.texture = texture ? texture : UiTexture::White();
    c.vertices = std::move(vertices);
    c.indices = std::move(indices);
    c.clip = CurrentClip();
    commands_.push_back(std::move(c));
}

void UiDrawList::PushClip(const UiRect& rect) {
    if (clips_.empty()) {
        clips_.push_back(rect);
        return;
    }
    const UiRect& o = clips_.back();
    const float x0 = std::max(o.x, rect.x), y0 = std::max(o.y, rect.y);
    const float x1 = std::min(o.x + o.width, rect.x + rect.width), y1 = std::min(o.y + o.height, rect.y + rect.height);
    // Nested clips intersect: 0 to 100 and 60 to 160 leave 60 to 100, a width of 40. Rectangles
    // that do not meet give size zero, and the entry is still pushed so that pushes and pops stay
    // paired.
    clips_.push_back({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
}

void UiDrawList::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void UiDrawList::Clear() {
    commands_.clear();
    clips_.clear();
}

size_t UiDrawList::triangleCount() const {
    size_t n = 0;
    // A quad counts as two triangles; otherwise three indices make one, so 36 indices count as 12.
    for (const auto& c : commands_) n += c.kind == UiDrawCommand::Kind::Quad ? 2 : c.indices.size() / 3;
    return n;
}

}  // namespace engine
