/*
 * Measures text, picks its size and draws it as one textured quad, or nine with a rim. Text works
 * in reference units and the engine in pixels, so the canvas scale is multiplied in before each
 * engine call and divided out of its results. Draw settles the font size first, then the rendered
 * picture, and keeps both between frames until an input changes. The size it settles on is stored
 * in applied_, which preferredSize reads.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LineBreaker.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
EstimatingTextEngine g_estimator;
UiTextEngine* g_engine = nullptr;

// Decodes one UTF-8 code point; malformed bytes count as one character each.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE2 >> 4 is 14, so three bytes. A stray continuation byte
    // matches no pattern and counts as one, as does a sequence cut off by the end of the string,
    // which keeps the reads below in bounds.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + static_cast<size_t>(len) > s.size()) len = 1;
    // Drops the length bits of the lead byte: for three bytes, 0x7F >> 3 is 0x0F, which keeps its
    // low four bits.
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    return cp;
}
}  // namespace

UiTextEngine& UiTextEngine::Current() { return g_engine ? *g_engine : g_estimator; }
void UiTextEngine::Set(UiTextEngine* engine) { g_engine = engine; }

Vector2 EstimatingTextEngine::Measure(const std::string& utf8, int pixelSize, float maxWidth) {
    const float size = static_cast<float>(pixelSize);
    std::u32string text;
    for (size_t i = 0; i < utf8.size();) text.push_back(NextCodePoint(utf8, i));
    const auto advance = [size](char32_t c) { return LineBreaker::IsIdeographic(c) ? size : size * 0.55f; };
    const std::vector<std::u32string> lines = LineBreaker::WrapText(text, maxWidth, advance);
    float widest = 0;
    for (const std::u32string& line : lines) {
        float w = 0;
        for (char32_t c : line) w += advance(c);
        widest = std::max(widest, w);
    }
    return {widest, static_cast<float>(lines.size()) * size * 1.2f};
}

TextImage EstimatingTextEngine::Render(const std::string& utf8, int pixelSize, float maxWidth, int) {
    return {nullptr, Measure(utf8, pixelSize, maxWidth)};
}

Vector2 Text::preferredSize() const {
    const RectTransform* rt = rectTransform();
    const Canvas* c = rt ? rt->canvas() : nullptr;
    const float scale = c ? c->scaleFactor() : 1.0f;
    // Before the first draw applied_ is 0, so the nominal font size stands in for it.
    const float size = applied_ > 0 ? applied_ : fontSize;
    const float maxWidth = wrap && rt ? rt->rect().width * scale : 0.0f;
    return UiTextEngine::Current().Measure(text, std::max(1, static_cast<int>(std::lround(size * scale))), maxWidth) /
           scale;
}

void Text::Draw(UiDrawList& list, float alpha) {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    const Canvas* canvas = rt->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const UiRect r = rt->rect();
    UiTextEngine& engine = UiTextEngine::Current();
    const float maxWidth = wrap ? r.width * scale : 0.0f;

    float size = bestFit ? resizeTextMaxSize : fontSize;
    if (bestFit) {
        const bool same = fit_.text == text && fit_.width == r.width && fit_.height == r.height &&
                          fit_.scale == scale && fit_.minSize == resizeTextMinSize &&
                          fit_.maxSize == resizeTextMaxSize && fit_.engine == &engine;
        if (same) {
            size = fit_.size;
        } else {
            // Shrink a step at a time until the text fits the rectangle.
            while (size > resizeTextMinSize) {
                const Vector2 m =
                    engine.Measure(text, std::max(1, static_cast<int>(std::lround(size * scale))), maxWidth);
                if (m.x <= r.width * scale + 0.5f && m.y <= r.height * scale + 0.5f) break;
                // The step is 5% of the size but at least 1: 48 goes to 45.6, and from 20 down it
                // falls by 1. The minimum ends the loop without another measurement, so text that
                // is still too large is drawn at that size.
                size = std::max(resizeTextMinSize, size - std::max(1.0f, size * 0.05f));
            }
            fit_ = {text, r.width, r.height, scale, resizeTextMinSize, resizeTextMaxSize, &engine, size};
        }
    }
    applied_ = size;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
    // Relies on TextAnchor running row by row from the upper left, three to a row.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // Colour and alpha are not part of the key, so fading or tinting a text does not render it
    // again.
    if (cache_.text != text || cache_.pixelSize != pixelSize || cache_.maxWidth != maxWidth || cache_.align != column ||
        cache_.engine != &engine) {
        cache_ = {text, pixelSize, maxWidth, column, &engine, engine.Render(text, pixelSize, maxWidth, column)};
    }
    const TextImage& img = cache_.image;
    // The estimating engine returns no texture. applied_ is already set by now, so the size can be
    // read in headless runs too.
    if (!img.texture) return;
    const Color c = DrawColor(alpha);
    if (c.a <= 0.0f) return;
    const Vector2 size2 = img.size / scale;  // reference units
    const float x = column == 0 ? r.x : column == 1 ? r.center().x - size2.x * 0.5f : r.x + r.width - size2.x;
    const float y = row == 0 ? r.y + r.height - size2.y : row == 1 ? r.center().y - size2.y * 0.5f : r.y;
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto quad = [&](Vector2 offset, const Color& colour) {
        const float x0 = x + offset.x, y0 = y + offset.y;
        const Vector2 corners[4] = {rt->LocalToScreen({x0, y0}), rt->LocalToScreen({x0 + size2.x, y0}),
                                    rt->LocalToScreen({x0 + size2.x, y0 + size2.y}),
                                    rt->LocalToScreen({x0, y0 + size2.y})};
        list.AddQuad(img.texture, corners, uvs, colour);
    };
    if (outlineColor.a > 0.0f && outlineWidth > 0.0f) {
        // The glyphs drawn in the rim's colour at eight points around their place.
        const Color rim{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a};
        // The diagonal offsets are scaled by 0.7071 so that they lie as far out as the straight
        // ones: a width of 3 gives about 2.12 on each axis.
        const float w = outlineWidth, d = outlineWidth * 0.7071f;
        for (const Vector2 o : {Vector2{w, 0}, Vector2{-w, 0}, Vector2{0, w}, Vector2{0, -w}, Vector2{d, d},
                                Vector2{-d, d}, Vector2{d, -d}, Vector2{-d, -d}})
            quad(o, rim);
    }
    quad({0.0f, 0.0f}, c);
}

}  // namespace engine
