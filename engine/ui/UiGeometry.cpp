#include "engine/ui/UiGeometry.h"

#include <algorithm>

namespace engine {

namespace {
uint64_t g_nextTextureId = 1;
}

std::shared_ptr<UiTexture> UiTexture::Make(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<UiTexture>();
    t->width = width;
    t->height = height;
    t->rgba = std::move(rgba);
    t->id = g_nextTextureId++;
    return t;
}

const std::shared_ptr<UiTexture>& UiTexture::White() {
    static const std::shared_ptr<UiTexture> white = Make(1, 1, {255, 255, 255, 255});
    return white;
}

UiDrawBatch& UiDrawList::BatchFor(const std::shared_ptr<UiTexture>& texture) {
    const std::optional<UiRect> clip = clips_.empty() ? std::nullopt : std::optional<UiRect>(clips_.back());
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip) {
        UiDrawBatch b;
        b.texture = texture;
        b.clip = clip;
        batches_.push_back(std::move(b));
    }
    return batches_.back();
}

void UiDrawList::AddQuad(const std::shared_ptr<UiTexture>& texture, const Vector2 corners[4], const Vector2 uvs[4],
                         const Color& color) {
    UiDrawBatch& b = BatchFor(texture ? texture : UiTexture::White());
    const auto base = static_cast<uint32_t>(b.vertices.size());
    for (int i = 0; i < 4; ++i) b.vertices.push_back({corners[i], uvs[i], color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) b.indices.push_back(base + i);
}

void UiDrawList::AddTriangles(const std::shared_ptr<UiTexture>& texture, const std::vector<UiVertex>& vertices,
                              const std::vector<uint32_t>& indices) {
    UiDrawBatch& b = BatchFor(texture ? texture : UiTexture::White());
    const auto base = static_cast<uint32_t>(b.vertices.size());
    b.vertices.insert(b.vertices.end(), vertices.begin(), vertices.end());
    for (uint32_t i : indices) b.indices.push_back(base + i);
}

void UiDrawList::PushClip(const UiRect& rect) {
    if (clips_.empty()) {
        clips_.push_back(rect);
        return;
    }
    const UiRect& o = clips_.back();
    const float x0 = std::max(o.x, rect.x), y0 = std::max(o.y, rect.y);
    const float x1 = std::min(o.x + o.width, rect.x + rect.width), y1 = std::min(o.y + o.height, rect.y + rect.height);
    clips_.push_back({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
}

void UiDrawList::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void UiDrawList::Clear() {
    batches_.clear();
    clips_.clear();
}

size_t UiDrawList::triangleCount() const {
    size_t n = 0;
    for (const auto& b : batches_) n += b.indices.size() / 3;
    return n;
}

}  // namespace engine
