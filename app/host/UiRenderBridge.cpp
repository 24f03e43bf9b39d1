#include "app/host/UiRenderBridge.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace zintaro::host {

namespace {
constexpr int kTriangleMaskSize = 64;
constexpr int kTriangleMaskBorder = 2;  // transparent texels around the triangle
}  // namespace

using engine::Vector2;

namespace {
engine::TextStyle StyleFor(int pixelSize, float maxWidth, int align) {
    engine::TextStyle style;
    style.pixelSize = pixelSize;
    style.maxWidth = static_cast<int>(std::floor(maxWidth));
    style.alignment = align == 0 ? engine::TextAlignment::Left
                      : align == 1 ? engine::TextAlignment::Center
                                   : engine::TextAlignment::Right;
    return style;
}
}  // namespace

Vector2 RasterizerTextEngine::Measure(const std::string& utf8, int pixelSize, float maxWidth) {
    return rasterizer_.Measure(utf8, StyleFor(pixelSize, maxWidth, 0));
}

engine::TextImage RasterizerTextEngine::Render(const std::string& utf8, int pixelSize, float maxWidth, int align) {
    const engine::TextBitmap bitmap = rasterizer_.Render(utf8, StyleFor(pixelSize, maxWidth, align));
    if (bitmap.empty()) return {};
    // The bitmap's rows run top to bottom; UI textures run bottom-up.
    std::vector<uint8_t> rgba(bitmap.rgba.size());
    const size_t row = static_cast<size_t>(bitmap.width) * 4;
    for (int y = 0; y < bitmap.height; ++y)
        std::copy_n(bitmap.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(bitmap.height - 1 - y) * row));
    auto texture = engine::UiTexture::Make(bitmap.width, bitmap.height, std::move(rgba));
    texture->text = true;
    return {std::move(texture), {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)}};
}

UiRenderBridge::UiRenderBridge() {
    overlay_ = engine::RenderSystem::AddOverlay([this](engine::Canvas2D& canvas) { Draw(canvas); }, 100);
}

UiRenderBridge::~UiRenderBridge() { engine::RenderSystem::RemoveOverlay(overlay_); }

std::shared_ptr<engine::Texture> UiRenderBridge::TextureFor(const std::shared_ptr<engine::UiTexture>& t) {
    Entry& e = textures_[t->id];
    if (!e.texture || e.version != t->version) {
        // The renderer's copy is made when it is uploaded. Only the renderer keeps
        // the picture then: a painted UI texture paints it again if it is ever
        // needed again (another upload, or a read), one made from pixels keeps them.
        const std::weak_ptr<const engine::UiTexture> source = t;
        e.texture = engine::Texture::Deferred(
            t->width, t->height,
            [source] {
                const auto ui = source.lock();
                if (!ui) return std::vector<uint8_t>();
                const std::vector<uint8_t>& up = ui->rgba();
                std::vector<uint8_t> rgba(up.size());
                const size_t row = static_cast<size_t>(ui->width) * 4;
                for (int y = 0; y < ui->height; ++y)  // bottom-up to top-down
                    std::copy_n(up.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                                rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(ui->height - 1 - y) * row));
                ui->ReleasePixels();
                return rgba;
            },
            false);
        e.texture->keepPixels = false;
        e.texture->text = t->text;
        e.source = t;
        e.version = t->version;
    }
    return e.texture;
}

const std::shared_ptr<engine::Texture>& UiRenderBridge::TriangleMask() {
    if (!triangleMask_) {
        // The triangle fills the texels inside a transparent border: the
        // renderer widens every quad by a margin, which a mapped unit square
        // stretches with the triangle's edges, and the border (clamped at the
        // edge) keeps that margin clear instead of smearing the edge texels.
        std::vector<uint8_t> rgba(kTriangleMaskSize * kTriangleMaskSize * 4, 255);
        constexpr float inner = kTriangleMaskSize - 2 * kTriangleMaskBorder;
        for (int y = 0; y < kTriangleMaskSize; ++y) {
            for (int x = 0; x < kTriangleMaskSize; ++x) {
                // Texture rows run top to bottom; v grows upwards.
                const float u = (static_cast<float>(x - kTriangleMaskBorder) + 0.5f) / inner;
                const float v = (static_cast<float>(kTriangleMaskSize - kTriangleMaskBorder - y) - 0.5f) / inner;
                const float edge = std::min({(1.0f - u - v) * inner * 0.5f, u * inner, v * inner}) + 0.5f;
                rgba[static_cast<size_t>((y * kTriangleMaskSize + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::lround(std::clamp(edge, 0.0f, 1.0f) * 255.0f));
            }
        }
        triangleMask_ = engine::Texture::Create(kTriangleMaskSize, kTriangleMaskSize, std::move(rgba));
    }
    return triangleMask_;
}

void UiRenderBridge::Draw(engine::Canvas2D& canvas) {
    engine::UiDrawList list;
    engine::UiSystem::BuildDrawList(list);
    for (const auto& c : list.commands()) {
        if (c.clip) canvas.PushClip({c.clip->x, c.clip->y, c.clip->width, c.clip->height});
        if (c.kind == engine::UiDrawCommand::Kind::Quad) {
            const Vector2 ex = c.corners[1] - c.corners[0];
            const Vector2 ey = c.corners[3] - c.corners[0];
            const float w = glm::length(ex), h = glm::length(ey);
            const engine::PixelRect uv{c.uvs[0].x, c.uvs[0].y, c.uvs[2].x - c.uvs[0].x, c.uvs[2].y - c.uvs[0].y};
            std::shared_ptr<engine::Texture> tex =
                c.texture == engine::UiTexture::White() ? nullptr : TextureFor(c.texture);
            if (std::fabs(ex.y) < 1e-3f && std::fabs(ey.x) < 1e-3f && ex.x > 0 && ey.y > 0) {
                const engine::PixelRect rect{c.corners[0].x, c.corners[0].y, w, h};
                if (tex) canvas.DrawTexture(rect, tex, c.color, c.cornerRadius, uv);
                else canvas.DrawRect(rect, c.color, c.cornerRadius);
            } else if (w > 0 && h > 0) {
                // Rotated or mirrored: a w x h rectangle mapped onto the corners.
                glm::mat3 m(1.0f);
                m[0] = glm::vec3(ex / w, 0.0f);
                m[1] = glm::vec3(ey / h, 0.0f);
                m[2] = glm::vec3(c.corners[0], 1.0f);
                canvas.SetTransform(m);
                if (tex) canvas.DrawTexture({0, 0, w, h}, tex, c.color, c.cornerRadius, uv);
                else canvas.DrawRect({0, 0, w, h}, c.color, c.cornerRadius);
                canvas.ResetTransform();
            }
        } else {
            // Triangles: each is the lower-left half of a unit square mapped by an
            // affine transform, drawn with a texture that is opaque on that half only.
            for (size_t i = 0; i + 2 < c.indices.size(); i += 3) {
                const auto& a = c.vertices[c.indices[i]];
                const auto& b = c.vertices[c.indices[i + 1]];
                const auto& d = c.vertices[c.indices[i + 2]];
                glm::mat3 m(1.0f);
                m[0] = glm::vec3(b.position - a.position, 0.0f);
                m[1] = glm::vec3(d.position - a.position, 0.0f);
                m[2] = glm::vec3(a.position, 1.0f);
                canvas.SetTransform(m);
                constexpr float edge = static_cast<float>(kTriangleMaskBorder) / kTriangleMaskSize;
                canvas.DrawTexture({0, 0, 1, 1}, TriangleMask(), a.color, 0.0f,
                                   {edge, edge, 1.0f - 2.0f * edge, 1.0f - 2.0f * edge});
                canvas.ResetTransform();
            }
        }
        if (c.clip) canvas.PopClip();
    }
    // Forget textures whose UI texture is gone.
    if (++frames_ % 120 == 0)
        std::erase_if(textures_, [](const auto& kv) { return kv.second.source.expired(); });
}

}  // namespace zintaro::host
