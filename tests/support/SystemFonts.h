#pragma once
#include "engine/render/TextRasterizer.h"
#include "engine/render/ttf/TtfTextRasterizer.h"

namespace zintaro::test {

// The TrueType rasteriser over the system's fonts, installed as the shared one
// the first time a test asks (as the host does when it opens a window).
inline engine::TextRasterizer& SystemFonts() {
    static const bool installed = [] {
        engine::TextRasterizer::Install(engine::CreateTtfTextRasterizer(engine::TextRasterizer::DefaultFontPaths()));
        return true;
    }();
    (void)installed;
    return engine::TextRasterizer::Shared();
}

}  // namespace zintaro::test
