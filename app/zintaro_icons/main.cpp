// Draws the game's icon from its vector art (dist/AppIcon.json in the data
// folder) at the desktop's icon sizes, named after the application id:
// <out>/hicolor/<n>x<n>/apps/<id>.png, and as <out>/hicolor/scalable/apps/<id>.svg.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Resources.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/VectorArt.h"

namespace fs = std::filesystem;
using engine::VectorShape;

namespace {

// Names each PNG and the SVG, so the desktop finds the icon by the application id.
constexpr const char* kAppId = "com.korvane.Zintaro";
constexpr float kSvgSize = 512.0f;  // the drawing's own units; it scales to any size

std::string Hex(engine::Color c) {
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::string fill = fmt::format("fill=\"#{:02X}{:02X}{:02X}\"", byte(c.r), byte(c.g), byte(c.b));
    if (c.a < 1.0f) fill += fmt::format(" fill-opacity=\"{:.3f}\"", std::max(c.a, 0.0f));
    return fill;
}

// The art's unit box has y up; the drawing's y runs down.
float X(float x) { return x * kSvgSize; }
// Flips as well as scales: y 1 maps to 0, y 0 to 512 and y 0.75 to 128.
float Y(float y) { return (1.0f - y) * kSvgSize; }

// Starts at the leftmost point and draws two half circles, because SVG drops an arc that ends
// where it starts. For centre (0.5, 0.5) and radius 0.25 the path starts at 128,256, moves 256
// right, then 256 back.
std::string Circle(engine::Vector2 c, float r) {
    // A circle as a closed path, so that a ring can hold two in one even-odd fill.
    return fmt::format("M{:.2f},{:.2f} a{:.2f},{:.2f} 0 1,0 {:.2f},0 a{:.2f},{:.2f} 0 1,0 {:.2f},0 Z", X(c.x) - r * kSvgSize,
                       Y(c.y), r * kSvgSize, r * kSvgSize, 2 * r * kSvgSize, r * kSvgSize, r * kSvgSize, -2 * r * kSvgSize);
}

std::string SvgShape(const VectorShape& shape) {
    const std::string fill = Hex(shape.color);
    switch (shape.kind) {
        case VectorShape::Kind::Circle:
            return fmt::format("<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"{:.2f}\" {}/>", X(shape.center.x), Y(shape.center.y),
                               shape.radii.x * kSvgSize, fill);
        case VectorShape::Kind::Ellipse:
            return fmt::format("<ellipse cx=\"{:.2f}\" cy=\"{:.2f}\" rx=\"{:.2f}\" ry=\"{:.2f}\" {}/>", X(shape.center.x),
                               Y(shape.center.y), shape.radii.x * kSvgSize, shape.radii.y * kSvgSize, fill);
        case VectorShape::Kind::Rect:
            // After the flip the top edge comes from max.y, since SVG places a rect by its upper
            // left corner. A shape from y 0.25 to 0.75 gets y 128 and height 256.
            return fmt::format("<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" rx=\"{:.2f}\" {}/>",
                               X(shape.min.x), Y(shape.max.y), (shape.max.x - shape.min.x) * kSvgSize,
                               (shape.max.y - shape.min.y) * kSvgSize, shape.cornerRadius * kSvgSize, fill);
        case VectorShape::Kind::Ring:
            // Both circles go in one path, where the even-odd rule leaves the inner one unfilled;
            // radii.x and radii.y are the two radii here, not the axes of an ellipse.
            return fmt::format("<path fill-rule=\"evenodd\" d=\"{} {}\" {}/>", Circle(shape.center, shape.radii.x),
                               Circle(shape.center, shape.radii.y), fill);
        case VectorShape::Kind::Polygon:
        case VectorShape::Kind::Star: {
            std::string points;
            for (const engine::Vector2& p : shape.AsPolygon().polygon) points += fmt::format("{:.2f},{:.2f} ", X(p.x), Y(p.y));
            // Drops the trailing space; the check matters because pop_back on an empty string is
            // undefined.
            if (!points.empty()) points.pop_back();
            return fmt::format("<polygon fill-rule=\"evenodd\" points=\"{}\" {}/>", points, fill);
        }
    }
    return {};
}

bool WriteSvg(const engine::VectorIcon& icon, const fs::path& file) {
    std::ofstream out(file);
    out << fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" viewBox=\"0 0 {0} {0}\">\n",
                       static_cast<int>(kSvgSize));
    // SVG paints later elements over earlier ones, so the shapes keep the icon's order.
    for (const VectorShape& shape : icon.shapes) out << "  " << SvgShape(shape) << "\n";
    out << "</svg>\n";
    // A failed open or write leaves the stream in a failed state, so one test after the flush
    // covers the whole file.
    return static_cast<bool>(out.flush());
}

fs::path AppsFolder(const fs::path& out, const std::string& size) {
    const fs::path dir = out / "hicolor" / size / "apps";
    std::error_code ec;
    // The error code keeps this from throwing; an existing folder is no error, and one that can't
    // be made shows up when the file in it is written.
    fs::create_directories(dir, ec);
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zintaro-icons DATA_DIR OUTPUT_DIR\n");
        return 1;
    }
    // The root has to be set before Load, which takes a path relative to the data folder.
    engine::Resources::SetRoot(argv[1]);
    const auto art = engine::Resources::Load<engine::VectorArt>("dist/AppIcon");
    const engine::VectorIcon* icon = art ? art->Find("zintaro") : nullptr;
    if (!icon) {
        std::fprintf(stderr, "%s/dist/AppIcon.json: no valid icon \"zintaro\"\n", argv[1]);
        return 1;
    }
    const std::string name = kAppId;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const auto texture = icon->Rasterize(size);
        // The texture's rows run bottom-up; PNG rows top-down.
        std::vector<uint8_t> rows(texture->rgba().size());
        const size_t row = static_cast<size_t>(size) * 4;
        // Reverses the row order. At size 16 a row is 64 bytes, so source row 0 lands at offset
        // 960, the last row of the PNG.
        for (int y = 0; y < size; ++y)
            std::copy_n(texture->rgba().begin() + static_cast<std::ptrdiff_t>(y * row), row,
                        rows.begin() + static_cast<std::ptrdiff_t>((size - 1 - y) * row));
        const fs::path dir = AppsFolder(argv[2], std::to_string(size) + "x" + std::to_string(size));
        if (!engine::ScreenCapture::WritePng((dir / (name + ".png")).string(), size, size, rows)) return 1;
    }
    if (!WriteSvg(*icon, AppsFolder(argv[2], "scalable") / (name + ".svg"))) {
        std::fprintf(stderr, "%s: the scalable icon can't be written\n", argv[2]);
        return 1;
    }
    return 0;
}
