#pragma once
#include <string>
#include <vector>

#include "engine/render/TextRasterizer.h"

namespace engine {

// The fonts the game's texts are drawn with, as the system's font
// configuration (fontconfig) chooses them: $ZINTARO_FONTS first (paths
// separated by ':'), then the best sans-serif face for Latin, Japanese and
// simplified Chinese text, each once. Without fontconfig: the well-known
// paths of TextRasterizer::DefaultFontPaths.
std::vector<std::string> SystemFontPaths();

// A script the game's languages are written in, with letters that show whether a font draws it.
struct ScriptSample {
    const char* script;     // "Japanese kana"
    const char* languages;  // "ja"
    std::u32string letters;
};
const std::vector<ScriptSample>& GameScripts();

// Logs one warning for each script no font of `fonts` draws, naming it and
// its languages (their texts would show as boxes). Returns the scripts missing.
std::vector<std::string> WarnAboutMissingScripts(TextRasterizer& fonts);

}  // namespace engine
