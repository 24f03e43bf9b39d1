/*
 * Turns a text mesh's fields into a texture and works out the size and offset of its quad.
 * texture() and worldSize() first call Refresh, which compares the public fields with the values
 * last drawn and rasterises again only on a difference; anchorOffset() gets there through
 * worldSize(). With a rim both colours are baked into the picture, otherwise the glyphs stay white
 * and are tinted when drawn.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The glyphs of `bmp` in `fill` with a rim of `rim` `width` pixels around them,
// on a picture `width` pixels larger on each side; straight alpha.
TextBitmap WithOutline(const TextBitmap& bmp, const Color& fill, const Color& rim, int width) {
    TextBitmap out;
    out.width = bmp.width + 2 * width;
    out.height = bmp.height + 2 * width;
    out.lineHeight = bmp.lineHeight;
    out.lines = bmp.lines;
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    // Reads as transparent outside the source, since the rim's search runs past its borders.
    const auto glyph = [&](int x, int y) {
        return x < 0 || y < 0 || x >= bmp.width || y >= bmp.height ? 0.0f : bmp.AlphaAt(x, y) / 255.0f;
    };
    // The reach is a disc, which rounds the rim's corners: at width 2 the offset (2, 0) counts,
    // but (2, 1) gives 5 > 4 and does not.
    const int r2 = width * width;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int gx = x - width, gy = y - width;
            float ring = 0.0f;  // the strongest glyph pixel within the rim's reach
            for (int dy = -width; dy <= width && ring < 1.0f; ++dy)
                for (int dx = -width; dx <= width; ++dx)
                    if (dx * dx + dy * dy <= r2) ring = std::max(ring, glyph(gx + dx, gy + dy));
            // The rim lies under the glyph and fills only what it leaves open: a = 0.5 with a
            // full, opaque rim gives ra = 0.5 and alpha 1.
            const float a = glyph(gx, gy), ra = ring * rim.a * (1.0f - a);
            const float alpha = a + ra;
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            const auto channel = [&](float f, float r) {
                // Dividing by alpha brings the weighted mix back to straight alpha; fully clear
                // pixels keep the fill colour.
                const float c = alpha > 0.0f ? (f * a + r * ra) / alpha : f;
                return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
            };
            p[0] = channel(fill.r, rim.r);
            p[1] = channel(fill.g, rim.g);
            p[2] = channel(fill.b, rim.b);
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

void TextMesh::Refresh() {
    // With a rim the colours are in the picture, so a colour change draws it anew.
    const bool outlined = Outlined();
    // Opacity is left out of the colour comparison because tint() applies it, so fading outlined
    // text needs no new picture.
    const bool sameLook = !outlined ? drawnOutlineWidth_ == 0
                                    : drawnOutlineWidth_ == outlineWidth && SameColor(drawnOutline_, outlineColor) &&
                                          SameColor(Color(drawnColor_.r, drawnColor_.g, drawnColor_.b, 1.0f),
                                                    Color(color.r, color.g, color.b, 1.0f));
    // Without a texture this never returns early, so text that came out empty is tried again on
    // the next call.
    if (texture_ && text == drawnText_ && fontSize == drawnSize_ && alignment == drawnAlignment_ && sameLook) return;
    drawnText_ = text;
    drawnSize_ = fontSize;
    drawnAlignment_ = alignment;
    drawnColor_ = color;
    drawnOutline_ = outlineColor;
    drawnOutlineWidth_ = outlined ? outlineWidth : 0;
    TextStyle style;
    style.pixelSize = fontSize;
    style.alignment = alignment;
    TextBitmap bmp = TextRasterizer::Shared().Render(text, style);
    if (bmp.empty()) {
        texture_.reset();
        lines_ = 1;
        return;
    }
    // Taken before the rim is added, as worldSize() needs the height of the lines alone.
    glyphHeight_ = bmp.height;
    if (outlined) bmp = WithOutline(bmp, Color(color.r, color.g, color.b, 1.0f), outlineColor, outlineWidth);
    lines_ = std::max(bmp.lines, 1);
    if (!texture_) texture_ = std::make_shared<Texture>();
    texture_->name = "TextMesh";
    texture_->SetPixels(bmp.width, bmp.height, std::move(bmp.rgba));
}

Color TextMesh::tint() const { return Outlined() ? Color(1.0f, 1.0f, 1.0f, color.a) : color; }

const std::shared_ptr<Texture>& TextMesh::texture() {
    Refresh();
    return texture_;
}

Vector2 TextMesh::worldSize() {
    Refresh();
    // Two lines of 0.5 with glyphHeight_ 100 and a 5 pixel rim make a texture 110 high, so h = 0.5
    // * 2 * 110 / 100 = 1.1 and the glyphs keep their size.
    if (!texture_ || texture_->height() == 0) return {0, 0};
    // The rim widens the picture beyond the lines' own height.
    const float h = characterSize * static_cast<float>(lines_) * static_cast<float>(texture_->height()) /
                    static_cast<float>(std::max(1, glyphHeight_));
    return {h * static_cast<float>(texture_->width()) / static_cast<float>(texture_->height()), h};
}

Vector2 TextMesh::anchorOffset() {
    const Vector2 s = worldSize();
    // Relies on the anchors being numbered row by row, three to a row: 0 moves the centre right
    // and down by half the size, 4 leaves it in place.
    const int i = static_cast<int>(anchor);
    const int column = i % 3, row = i / 3;  // 0 left / upper
    return {(1 - column) * s.x * 0.5f, (row - 1) * s.y * 0.5f};
}

}  // namespace engine
