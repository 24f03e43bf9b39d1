/*
 * Keeps the process-wide rasterizer behind Shared and Install, finds font files, and converts
 * between UTF-8 and code points. Shared looks up the installed object on each call and falls back
 * to one that draws nothing, so callers get a usable reference either way. Install destroys the
 * previous object, so a reference from Shared must not be kept across it.
 */
#include "engine/render/TextRasterizer.h"

#include <cstdlib>
#include <filesystem>


namespace engine {

namespace {

// Draws nothing: what 3D text and the UI get when no fonts were installed.
class NoFonts final : public TextRasterizer {
public:
    bool available() const override { return false; }
    TextBitmap Render(std::string_view, const TextStyle&) override { return {}; }
    Vector2 Measure(std::string_view, const TextStyle&) override { return Vector2(0.0f); }
    int FontFor(char32_t) override { return -1; }
    const std::vector<std::string>& fontPaths() const override { return paths_; }

private:
    std::vector<std::string> paths_;
};

// The static inside the function is built on first use, so the order in which source files
// initialise their globals doesn't matter.
std::unique_ptr<TextRasterizer>& Installed() {
    static std::unique_ptr<TextRasterizer> installed;
    return installed;
}

}  // namespace

TextRasterizer& TextRasterizer::Shared() {
    static NoFonts none;
    if (auto& installed = Installed()) return *installed;
    return none;
}

void TextRasterizer::Install(std::unique_ptr<TextRasterizer> rasterizer) { Installed() = std::move(rasterizer); }

std::vector<std::string> TextRasterizer::DefaultFontPaths() {
    std::vector<std::string> out;
    // Paths from the variable are added without looking at the disk, unlike the built-in ones
    // below. An unset or empty variable adds nothing.
    if (const char* env = std::getenv("ZINTARO_FONTS"); env && *env) {
        std::string_view rest(env);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view part = rest.substr(0, colon);
            // Empty parts are skipped: "a::b" gives just a and b.
            if (!part.empty()) out.emplace_back(part);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    // Where Debian and other distributions put the two families.
    static const std::vector<std::vector<const char*>> families = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
         "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf"},
        {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
         "/usr/share/fonts/truetype/droid/DroidSansFallback.ttf", "/usr/share/fonts/droid/DroidSansFallbackFull.ttf",
         "/usr/share/fonts/google-droid/DroidSansFallback.ttf", "/system/fonts/DroidSansFallback.ttf"},
    };
    for (const auto& family : families) {
        for (const char* path : family) {
            // The error code keeps an unreadable path from throwing; it counts as not found and
            // the next candidate is tried.
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) {
                out.emplace_back(path);
                break;
            }
        }
    }
    return out;
}


// The lead byte gives the number of bytes to follow and the top bits, then each following byte
// adds six bits. E2 82 AC starts at 0x2, becomes 0x82 and ends as 0x20AC.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(U'\uFFFD'); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is skipped, so a good character right after a broken sequence
            // survives: E2 41 gives U+FFFD and then 'A'.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Overlong forms and surrogates are not characters.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // Such a sequence is well formed, so it is consumed whole and gives a single U+FFFD: C0 80
        // decodes to 0, below the two-byte minimum of 0x80.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = U'\uFFFD';
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The lead byte takes the bits left above the six-bit groups: 0xE9 becomes C3 A9.
std::string EncodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace engine
