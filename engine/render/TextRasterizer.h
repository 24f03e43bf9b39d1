#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    int pixelSize = 32;           // the font's size in pixels (about the height of a line)
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::Left;
    int maxWidth = 0;             // wrap lines longer than this many pixels; 0: only at '\n'
    float lineSpacing = 1.0f;     // multiple of the font's line height
};

// RGBA pixels, rows top to bottom, straight alpha. The colour channels carry
// the text colour everywhere, so filtering never darkens the glyph edges.
struct TextBitmap {
    int width = 0;
    int height = 0;
    int lineHeight = 0;  // pixels from one baseline to the next
    int lines = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width == 0 || height == 0; }
    uint8_t AlphaAt(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// Turns UTF-8 text into pictures. Each character is drawn with the first font
// of the chain that has a glyph for it, so Latin with accents, Chinese and
// Japanese mix in one line.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // False when no font of the chain could be opened (an error was logged).
    virtual bool available() const = 0;
    // Empty for empty text or when no font is available.
    virtual TextBitmap Render(std::string_view utf8, const TextStyle& style) = 0;
    // The size Render would give, without drawing.
    virtual Vector2 Measure(std::string_view utf8, const TextStyle& style) = 0;
    // Index in the chain of the font that draws `codepoint`; -1 when none has it.
    virtual int FontFor(char32_t codepoint) = 0;
    virtual const std::vector<std::string>& fontPaths() const = 0;

    // The process-wide rasteriser that 3D text and the UI draw with: the one
    // installed (the host installs the TrueType one when it opens a window),
    // else one with no fonts.
    static TextRasterizer& Shared();
    // Makes `rasterizer` the shared one (none: back to the one with no fonts).
    static void Install(std::unique_ptr<TextRasterizer> rasterizer);
    // The first file found of each family: DejaVu Sans (Latin, accents, Greek,
    // Cyrillic), then Droid Sans Fallback (Chinese, Japanese, Korean).
    // $ZINTARO_FONTS (paths separated by ':') goes before them.
    static std::vector<std::string> DefaultFontPaths();
};

// Decodes UTF-8; an invalid byte becomes U+FFFD and decoding goes on.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(char32_t codepoint);

}  // namespace engine
