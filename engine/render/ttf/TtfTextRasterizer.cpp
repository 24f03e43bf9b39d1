#include "engine/render/ttf/TtfTextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "engine/core/LineBreaker.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

namespace {

// Neighbouring characters drawn with the same font; `font` is an index into the fallback chain.
struct Run {
    int font = 0;
    std::u32string text;
};

struct Line {
    std::vector<Run> runs;
    int width = 0;
};

// A library function called through Ttf::Get() has to be listed here, since the struct's pointers
// are made from this list.
#define ZINTARO_TTF_FUNCTIONS(X)                                                                            \
    X(TTF_Init) X(TTF_Quit) X(TTF_OpenFontRW) X(SDL_RWFromConstMem) X(TTF_CloseFont) X(TTF_SetFontSize)     \
    X(TTF_FontAscent) X(TTF_FontDescent) X(TTF_SizeUTF8) X(TTF_GlyphIsProvided32) X(TTF_GlyphMetrics32)     \
    X(TTF_RenderUTF8_Blended) X(SDL_GetError) X(SDL_FreeSurface) X(SDL_LockSurface) X(SDL_UnlockSurface)    \
    X(SDL_ConvertSurfaceFormat)

// SDL_ttf, opened with the first rasteriser: a headless run, which has none,
// never loads it (nor SDL and the font libraries under it).
struct Ttf {
    ZINTARO_LIBRARY_POINTERS(ZINTARO_TTF_FUNCTIONS)
    std::string error;  // why it can't be used; empty when it can

    static const Ttf& Get() {
        // Initialised on the first call only, so a failed load is remembered in `error` and not
        // tried again.
        static const Ttf ttf =
            ZINTARO_LIBRARY_OPEN(Ttf, ZINTARO_TTF_FUNCTIONS, "SDL_ttf", "libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so");
        return ttf;
    }
};

std::string ToUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += EncodeUtf8(c);
    return out;
}

// Clamping comes first so that the result fits a byte; 0.5 gives 127.5, which rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A font file mapped into memory: the font library reads glyphs from it as
// it needs them, without a system call each time, and only the pages read
// take memory.
class FontFile {
public:
    // On failure, or for an empty file, the result has null `data`.
    static FontFile Map(const std::string& path) {
        FontFile f;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return f;
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size > 0) {
            // The mapping stays valid after the descriptor is closed below.
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                f.data = p;
                f.size = static_cast<size_t>(st.st_size);
            }
        }
        ::close(fd);
        return f;
    }
    FontFile() = default;
    // The source is left null so that its destructor unmaps nothing. The mapping keeps its
    // address, so fonts already opened on it go on working when the vector holding it grows.
    FontFile(FontFile&& o) noexcept : data(std::exchange(o.data, nullptr)), size(std::exchange(o.size, 0)) {}
    FontFile& operator=(FontFile&&) = delete;
    ~FontFile() {
        if (data) munmap(data, size);
    }
    // A font of this file at `pixelSize`; it reads from the mapping, which must outlive it.
    TTF_Font* Open(int pixelSize) const {
        SDL_RWops* rw = Ttf::Get().SDL_RWFromConstMem(data, static_cast<int>(size));
        // The 1 hands `rw` over to the library, which closes it along with the font.
        return rw ? Ttf::Get().TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    }

    void* data = nullptr;
    size_t size = 0;
};

class TtfTextRasterizer : public TextRasterizer {
public:
    // Whatever fails here only gets logged: `fonts_` stays empty, available() is false, and
    // Measure and Render return empty results.
    explicit TtfTextRasterizer(const std::vector<std::string>& paths) {
        if (!Ttf::Get().error.empty()) {
            Log::Error("Text rendering is off: {}", Ttf::Get().error);
            return;
        }
        // TTF_Init counts its callers; each rasteriser holds one count until destroyed.
        if (Ttf::Get().TTF_Init() != 0) {
            Log::Error("Text rendering is off: the font library can't start: {}", Ttf::Get().SDL_GetError());
            return;
        }
        ttfStarted_ = true;
        for (const auto& path : paths) {
            FontFile file = FontFile::Map(path);
            if (!file.data) {
                Log::Warning("Font {} can't be opened: {}", path, std::strerror(errno));
                continue;
            }
            // Opening at a first size proves the file is a usable font and gives it an entry in
            // `sized_`, which AnySize and Sized count on.
            TTF_Font* f = file.Open(kFirstSize);
            if (!f) {
                Log::Warning("Font {} can't be opened: {}", path, Ttf::Get().SDL_GetError());
                continue;
            }
            // Only fonts that opened are added, so an index into `fonts_` also fits `paths_`, but
            // not the constructor's list once a file was skipped.
            fonts_.push_back(std::move(file));
            sized_.push_back({static_cast<int>(fonts_.size() - 1), kFirstSize, f, ++uses_});
            paths_.push_back(path);
        }
        if (fonts_.empty()) {
            std::string tried;
            for (const auto& p : paths) tried += (tried.empty() ? "" : ", ") + p;
            Log::Error("Text rendering is off: no font found (looked for {})", tried.empty() ? "no files" : tried);
        }
    }

    ~TtfTextRasterizer() override {
        // The order matters: fonts read from the mappings, so they are closed before `fonts_`
        // unmaps them, and the library is released last.
        for (auto& s : sized_) Ttf::Get().TTF_CloseFont(s.font);
        sized_.clear();
        fonts_.clear();
        if (ttfStarted_) Ttf::Get().TTF_Quit();
    }

    bool available() const override { return !fonts_.empty(); }
    const std::vector<std::string>& fontPaths() const override { return paths_; }

    // The first font in the chain that has the character, or -1. Misses are remembered too, so the
    // chain is searched once per character.
    int FontFor(char32_t cp) override {
        if (auto it = fontFor_.find(cp); it != fontFor_.end()) return it->second;
        int found = -1;
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (Ttf::Get().TTF_GlyphIsProvided32(AnySize(static_cast<int>(i)), static_cast<Uint32>(cp))) {
                found = static_cast<int>(i);
                break;
            }
        fontFor_[cp] = found;
        return found;
    }

    Vector2 Measure(std::string_view utf8, const TextStyle& style) override {
        if (!available() || utf8.empty()) return {0, 0};
        // The same layout as Render uses, so the measured size is that of the bitmap.
        const Layout l = LayOut(utf8, style);
        return {static_cast<float>(l.width), static_cast<float>(l.height)};
    }

    TextBitmap Render(std::string_view utf8, const TextStyle& style) override {
        TextBitmap bmp;
        if (!available() || utf8.empty()) return bmp;
        const Layout l = LayOut(utf8, style);
        if (l.width <= 0 || l.height <= 0) return bmp;
        bmp.width = l.width;
        bmp.height = l.height;
        bmp.lineHeight = l.lineHeight;
        bmp.lines = static_cast<int>(l.lines.size());
        bmp.rgba.assign(static_cast<size_t>(bmp.width) * bmp.height * 4, 0);
        const uint8_t r = ToByte(style.color.r), g = ToByte(style.color.g), b = ToByte(style.color.b);
        // The colour goes into every pixel while alpha stays 0; glyphs then write alpha alone, so
        // smoothing at their edges blends with the text colour and not with black.
        for (size_t i = 0; i < bmp.rgba.size(); i += 4) {
            bmp.rgba[i] = r;
            bmp.rgba[i + 1] = g;
            bmp.rgba[i + 2] = b;
        }
        const float alphaScale = std::clamp(style.color.a, 0.0f, 1.0f);
        for (size_t li = 0; li < l.lines.size(); ++li) {
            const Line& line = l.lines[li];
            int x = 0;
            // Lines are aligned within the widest line, not within maxWidth: in a block 100 wide,
            // a line of 60 starts at 20 when centred and at 40 when right-aligned.
            if (style.alignment == TextAlignment::Center) x = (l.width - line.width) / 2;
            else if (style.alignment == TextAlignment::Right) x = l.width - line.width;
            const int baseline = static_cast<int>(li) * l.lineHeight + l.ascent;
            for (const Run& run : line.runs) {
                TTF_Font* font = Sized(run.font, style.pixelSize);
                const std::string text = ToUtf8(run.text);
                int runWidth = 0, runHeight = 0;
                Ttf::Get().TTF_SizeUTF8(font, text.c_str(), &runWidth, &runHeight);
                // White is enough, as Blit reads only the alpha.
                SDL_Surface* glyphs = Ttf::Get().TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
                if (glyphs) {
                    SDL_Surface* rgba = Ttf::Get().SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
                    Ttf::Get().SDL_FreeSurface(glyphs);
                    if (rgba) {
                        // Taking off this font's own ascent puts all runs on one baseline: with
                        // the baseline at 30, a font of ascent 24 starts at row 6.
                        Blit(bmp, rgba, x, baseline - Ttf::Get().TTF_FontAscent(font), alphaScale);
                        Ttf::Get().SDL_FreeSurface(rgba);
                    }
                }
                // The width LayOut summed for the line, so runs land where alignment expects them,
                // even after one that failed to render.
                x += runWidth;
            }
        }
        return bmp;
    }

private:
    static constexpr int kFirstSize = 32;
    static constexpr size_t kSizesKept = 4;  // open sizes of one font

    struct SizedFont {
        int fontIndex;
        int size;
        TTF_Font* font;
        // Value of `uses_` at the last request; the smallest marks the least recently used size.
        long lastUse;
    };
    struct Layout {
        std::vector<Line> lines;
        int width = 0, height = 0, lineHeight = 0, ascent = 0;
    };

    // The font at whatever size it was last used: for what does not depend on the size.
    TTF_Font* AnySize(int index) {
        for (const SizedFont& s : sized_)
            if (s.fontIndex == index) return s.font;
        return nullptr;
    }

    // The font at a size: one open font per size in use, so that going from one
    // size to another keeps each size's glyph cache (resizing one font empties it).
    TTF_Font* Sized(int index, int pixelSize) {
        // The same limits as in LayOut, so Render, which passes the raw size, gets the fonts that
        // were measured.
        pixelSize = std::clamp(pixelSize, 4, 512);
        SizedFont* oldest = nullptr;
        for (SizedFont& s : sized_) {
            if (s.fontIndex == index && s.size == pixelSize) {
                s.lastUse = ++uses_;
                return s.font;
            }
            // Only sizes of this font compete. The constructor opened one for each font, so
            // without an exact match `oldest` is set after the loop.
            if (s.fontIndex == index && (!oldest || s.lastUse < oldest->lastUse)) oldest = &s;
        }
        const size_t ofThisFont = static_cast<size_t>(
            std::count_if(sized_.begin(), sized_.end(), [&](const SizedFont& s) { return s.fontIndex == index; }));
        TTF_Font* f = ofThisFont < kSizesKept ? fonts_[static_cast<size_t>(index)].Open(pixelSize) : nullptr;
        if (f) {
            sized_.push_back({index, pixelSize, f, ++uses_});
            return f;
        }
        // Enough sizes open (or no other could be): the least used one is resized.
        Ttf::Get().TTF_SetFontSize(oldest->font, pixelSize);
        oldest->size = pixelSize;
        oldest->lastUse = ++uses_;
        return oldest->font;
    }

    int Advance(int font, char32_t c, int pixelSize) {
        int minx, maxx, miny, maxy, advance = 0;
        if (Ttf::Get().TTF_GlyphMetrics32(Sized(font, pixelSize), static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy,
                               &advance) != 0)
            return 0;
        return advance;
    }

    // Measures the run as a whole, kerning included, so it can differ from the sum of Advance
    // values that LayOut wraps by.
    int RunWidth(const Run& run, int pixelSize) {
        int w = 0, h = 0;
        Ttf::Get().TTF_SizeUTF8(Sized(run.font, pixelSize), ToUtf8(run.text).c_str(), &w, &h);
        return w;
    }

    // Starts a new run whenever the font changes: fonts 0, 0, 1, 0 give three runs. An empty line
    // has no runs and width 0 but still takes its place in the height.
    void FinishLine(Layout& l, const std::u32string& chars, int pixelSize) {
        Line line;
        for (char32_t c : chars) {
            int font = FontFor(c);
            if (font < 0) font = 0;  // no font has it: the first one's missing-glyph box
            if (line.runs.empty() || line.runs.back().font != font) line.runs.push_back({font, {}});
            line.runs.back().text.push_back(c);
        }
        for (const Run& r : line.runs) line.width += RunWidth(r, pixelSize);
        l.width = std::max(l.width, line.width);
        l.lines.push_back(std::move(line));
    }

    Layout LayOut(std::string_view utf8, const TextStyle& style) {
        Layout l;
        const int size = std::clamp(style.pixelSize, 4, 512);
        int ascent = 0, descent = 0;
        for (size_t i = 0; i < fonts_.size(); ++i) {
            TTF_Font* f = Sized(static_cast<int>(i), size);
            ascent = std::max(ascent, Ttf::Get().TTF_FontAscent(f));
            descent = std::min(descent, Ttf::Get().TTF_FontDescent(f));
        }
        l.ascent = ascent;
        const int natural = ascent - descent;
        l.lineHeight = std::max(1, static_cast<int>(std::lround(natural * style.lineSpacing)));

        const std::u32string all = DecodeUtf8(utf8);
        const auto advance = [&](char32_t c) { return static_cast<float>(Advance(std::max(FontFor(c), 0), c, size)); };
        for (const std::u32string& line : LineBreaker::WrapText(all, static_cast<float>(style.maxWidth), advance))
            FinishLine(l, line, size);
        l.height = l.lineHeight * static_cast<int>(l.lines.size() - 1) + natural;
        return l;
    }

    // Writes alpha only and clips whatever falls outside the bitmap.
    static void Blit(TextBitmap& bmp, SDL_Surface* src, int dx, int dy, float alphaScale) {
        Ttf::Get().SDL_LockSurface(src);
        const auto* pixels = static_cast<const uint8_t*>(src->pixels);
        for (int y = 0; y < src->h; ++y) {
            const int ty = dy + y;
            if (ty < 0 || ty >= bmp.height) continue;
            for (int x = 0; x < src->w; ++x) {
                const int tx = dx + x;
                if (tx < 0 || tx >= bmp.width) continue;
                // Rows are `pitch` bytes apart, which may be more than 4 * w; alpha is the fourth
                // byte of a pixel.
                const uint8_t a = pixels[static_cast<size_t>(y) * src->pitch + static_cast<size_t>(x) * 4 + 3];
                uint8_t& out = bmp.rgba[(static_cast<size_t>(ty) * bmp.width + tx) * 4 + 3];
                // The larger alpha wins, so where glyphs overlap, a clear pixel of one doesn't
                // erase the other.
                out = std::max(out, static_cast<uint8_t>(std::lround(a * alphaScale)));
            }
        }
        Ttf::Get().SDL_UnlockSurface(src);
    }

    std::vector<FontFile> fonts_;  // the chain
    std::vector<SizedFont> sized_;
    long uses_ = 0;
    std::vector<std::string> paths_;
    std::unordered_map<char32_t, int> fontFor_;
    // Set once TTF_Init succeeded, so that the destructor gives back only a count it holds.
    bool ttfStarted_ = false;
};

}  // namespace

// The result is never null; with no usable font, its available() is false.
std::unique_ptr<TextRasterizer> CreateTtfTextRasterizer(const std::vector<std::string>& fontPaths) {
    return std::make_unique<TtfTextRasterizer>(fontPaths);
}

}  // namespace engine
