/*
 * Builds RGBA textures from pixels given at once or from a painter function run later. A deferred
 * texture knows its size from the start; Paint fills in its pixels, and PaintDeferred works
 * through the listed textures within a time budget. SetPixels can replace the picture at any time,
 * which drops the painter and raises the version.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DeferredPaints.h"

namespace engine {

namespace {
// Clamping first keeps the result within a byte; 0.5 gives 127.5, which rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

DeferredPaints<const Texture>& Deferreds() {
    static DeferredPaints<const Texture> deferreds;
    return deferreds;
}
}  // namespace

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::function<std::vector<uint8_t>()> paint,
                                           bool paintAhead) {
    auto t = std::make_shared<Texture>();
    t->width_ = std::max(width, 0);
    t->height_ = std::max(height, 0);
    t->painter_ = std::move(paint);
    t->painted_ = false;
    if (paintAhead) PaintAhead(t);
    return t;
}

void Texture::PaintAhead(const std::shared_ptr<const Texture>& texture) {
    // The listed_ flag keeps a texture from being added to the list twice.
    if (!texture || texture->painted() || texture->listed_) return;
    texture->listed_ = true;
    Deferreds().Add(texture);
}

void Texture::Paint() const {
    std::vector<uint8_t> rgba = painter_();
    // The resize also cuts off surplus bytes, so the buffer always matches the size given to
    // Deferred.
    rgba.resize(static_cast<size_t>(width_) * height_ * 4, 0);  // a painter that came up short leaves clear pixels
    pixels_ = std::move(rgba);
    painted_ = true;
    released_ = false;
}

size_t Texture::PaintDeferred(std::chrono::microseconds budget) {
    return Deferreds().PaintFor(budget, [](const Texture& t) { t.pixels(); });
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) { SetPixels(width, height, std::move(rgba)); }

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->SetPixels(width, height, std::move(rgba));
    return t;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color c) {
    std::vector<uint8_t> px(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = ToByte(c.r);
        px[i + 1] = ToByte(c.g);
        px[i + 2] = ToByte(c.b);
        px[i + 3] = ToByte(c.a);
    }
    return Create(width, height, std::move(px));
}

std::shared_ptr<Texture> Texture::SoftDisc(int size, float hardness) {
    size = std::max(size, 2);
    // Staying below 1 keeps the falloff's divisor above zero.
    hardness = std::clamp(hardness, 0.0f, 0.99f);
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    // The centre lies between pixels when the size is even. For size 4 it is 1.5 and the rim
    // radius 2, so a corner pixel has d of about 1.06 and is fully clear.
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c) / (c + 0.5f);  // 0 centre, 1 rim
            // Full inside `hardness`, then a smooth falloff to the rim.
            const float t = std::clamp((d - hardness) / (1.0f - hardness), 0.0f, 1.0f);
            const float a = 1.0f - t * t * (3.0f - 2.0f * t);
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] = ToByte(a);
        }
    auto t = Create(size, size, std::move(px));
    t->name = "SoftDisc";
    return t;
}

bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A size that doesn't match the data changes nothing: the old picture, painter and version
    // stay.
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    painter_ = nullptr;
    painted_ = true;
    released_ = false;
    ++version_;
    return true;
}

void Texture::ReleasePixels() const {
    if (!painted_ || width_ == 0 || height_ == 0) return;  // nothing painted, nothing to let go
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Width and height stay valid.
    std::vector<uint8_t>().swap(pixels_);
    released_ = true;
}

Color Texture::GetPixel(int x, int y) const {
    // Released pixels read as clear, like positions outside the picture; the test comes before
    // pixels() is indexed.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || released()) return Color::Clear();
    const uint8_t* p = &pixels()[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace engine
