// Draws the game's icon from its vector art (dist/AppIcon.json in the data
// folder) at the desktop's icon sizes: <out>/hicolor/<n>x<n>/apps/zintaro.png.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/VectorArt.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zintaro-icons DATA_DIR OUTPUT_DIR\n");
        return 1;
    }
    // The root has to be set before the load, which names its asset relative to the data folder.
    engine::Resources::SetRoot(argv[1]);
    const auto art = engine::Resources::Load<engine::VectorArt>("dist/AppIcon");
    // A missing art file and a missing icon both end as null here, so one check and one message
    // cover them.
    const engine::VectorIcon* icon = art ? art->Find("zintaro") : nullptr;
    if (!icon) {
        std::fprintf(stderr, "%s/dist/AppIcon.json: no valid icon \"zintaro\"\n", argv[1]);
        return 1;
    }
    // The first failed write ends the run with 1; the sizes written before it stay on disk.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const auto texture = icon->Rasterize(size);
        // The texture's rows run bottom-up; PNG rows top-down.
        std::vector<uint8_t> rows(texture->rgba().size());
        const size_t row = static_cast<size_t>(size) * 4;
        // At size 16 a row is 64 bytes, so source row 0 lands at byte 960, the last row of the
        // output.
        for (int y = 0; y < size; ++y)
            std::copy_n(texture->rgba().begin() + static_cast<std::ptrdiff_t>(y * row), row,
                        rows.begin() + static_cast<std::ptrdiff_t>((size - 1 - y) * row));
        const fs::path dir = fs::path(argv[2]) / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // With an error code the call doesn't throw; the code isn't read, and the result of
        // WritePng decides.
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (!engine::ScreenCapture::WritePng((dir / "zintaro.png").string(), size, size, rows)) return 1;
    }
    return 0;
}
