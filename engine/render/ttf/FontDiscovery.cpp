#include "engine/render/ttf/FontDiscovery.h"

#include <fontconfig/fontconfig.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

namespace {

#define ZINTARO_FC_FUNCTIONS(X)                                                                             \
    X(FcInitLoadConfigAndFonts) X(FcConfigDestroy) X(FcNameParse) X(FcConfigSubstitute) X(FcDefaultSubstitute) \
    X(FcFontMatch) X(FcPatternGetString) X(FcPatternDestroy)

// fontconfig, opened with the first window's fonts: a headless run never loads it.
struct Fc {
    ZINTARO_LIBRARY_POINTERS(ZINTARO_FC_FUNCTIONS)
    std::string error;

    static const Fc& Get() {
        static const Fc fc =
            ZINTARO_LIBRARY_OPEN(Fc, ZINTARO_FC_FUNCTIONS, "fontconfig", "libfontconfig.so.1", "libfontconfig.so");
        return fc;
    }
};

// The file of the face fontconfig picks for `pattern` (a fontconfig name such as "sans-serif:lang=ja").
std::string Match(FcConfig* config, const char* pattern) {
    const Fc& fc = Fc::Get();
    FcPattern* wanted = fc.FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!wanted) return {};
    fc.FcConfigSubstitute(config, wanted, FcMatchPattern);
    fc.FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = fc.FcFontMatch(config, wanted, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (found && fc.FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (found) fc.FcPatternDestroy(found);
    fc.FcPatternDestroy(wanted);
    return file;
}

void AddOnce(std::vector<std::string>& out, std::string path) {
    if (!path.empty() && std::find(out.begin(), out.end(), path) == out.end()) out.push_back(std::move(path));
}

}  // namespace

std::vector<std::string> SystemFontPaths() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("ZINTARO_FONTS"); env && *env) {
        std::string_view rest(env);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            AddOnce(out, std::string(rest.substr(0, colon)));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    const Fc& fc = Fc::Get();
    FcConfig* config = fc.error.empty() ? fc.FcInitLoadConfigAndFonts() : nullptr;
    if (!config) {
        Log::Info("Fonts: {}; looking in the usual folders", fc.error.empty() ? "fontconfig has no configuration" : fc.error);
        for (std::string& path : TextRasterizer::DefaultFontPaths()) AddOnce(out, std::move(path));
        return out;
    }
    // One face a script, best first; fontconfig answers with its nearest face
    // even when none covers the language, which the check of the glyphs catches.
    for (const char* pattern : {"sans-serif:lang=en", "sans-serif:lang=ja", "sans-serif:lang=zh-cn"})
        AddOnce(out, Match(config, pattern));
    fc.FcConfigDestroy(config);
    Log::Debug("Fonts: {}", fmt::join(out, ", "));
    return out;
}

const std::vector<ScriptSample>& GameScripts() {
    static const std::vector<ScriptSample> scripts = {
        {"Latin", "en, de, es, fr, it, pt", U"Aaéßçãñ"},
        {"Japanese kana", "ja", U"あア"},
        {"Chinese characters", "zh, ja", U"中语"},
    };
    return scripts;
}

std::vector<std::string> WarnAboutMissingScripts(TextRasterizer& fonts) {
    std::vector<std::string> missing;
    for (const ScriptSample& s : GameScripts()) {
        const bool drawn = std::all_of(s.letters.begin(), s.letters.end(), [&](char32_t c) { return fonts.FontFor(c) >= 0; });
        if (drawn) continue;
        missing.emplace_back(s.script);
        Log::Warning("Fonts: no font draws {} (the {} texts show as boxes); install a font for it, such as the "
                     "fonts-droid-fallback package, or name one in ZINTARO_FONTS",
                     s.script, s.languages);
    }
    return missing;
}

}  // namespace engine
