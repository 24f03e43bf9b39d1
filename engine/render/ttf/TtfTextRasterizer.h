#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextRasterizer.h"

namespace engine {

// The TrueType rasteriser (SDL_ttf) over these font files, in fallback order;
// missing files are skipped.
std::unique_ptr<TextRasterizer> CreateTtfTextRasterizer(const std::vector<std::string>& fontPaths);

}  // namespace engine
