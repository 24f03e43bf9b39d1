/*
 * Turns a flag description into RGBA pixels. Each pixel averages a 3 by 3 grid of sample points,
 * and each point takes its stripe's colour, or the emblem's where the emblem covers it. Paint
 * wraps this work in a deferred texture, and LoadAll does so for the countries of the league data
 * that have a flag. Stripes are measured in fractions of the picture with v running down the rows,
 * while emblems use centred units of the flag's height with y running up.
 */
#include "game/presentation/FlagPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture.h"
#include "game/progression/LeagueData.h"
#include "game/progression/LeagueDataScriptable.h"

namespace Korvane::Zintaro {

namespace {

using engine::Color;

constexpr int kSamples = 3;  // per axis, for smooth emblem edges

// A five-pointed star with one point up: the polygon of its points and inner corners.
bool InStar(float x, float y, float radius) {
    // In a regular five-pointed star the inner corners lie at about 0.382 of the outer radius, so
    // a radius of 0.3 puts them near 0.115.
    const float inner = 0.382f * radius;
    bool inside = false;
    float px = 0.0f, py = 0.0f;
    // Eleven steps for ten corners: step 0 only sets the previous corner, and step 10 returns to
    // corner 0 to close the outline.
    for (int i = 0; i <= 10; ++i) {
        const float a = engine::Mathf::PI * 0.5f + engine::Mathf::PI * static_cast<float>(i % 10) / 5.0f;
        const float r = i % 2 ? inner : radius;
        const float qx = r * std::cos(a), qy = r * std::sin(a);
        // Even-odd test: every edge that a ray from the point towards +x crosses flips the result.
        // The division can't meet a zero, because the first condition holds only when py and qy
        // differ.
        if (i > 0 && (py > y) != (qy > y) && x < px + (y - py) / (qy - py) * (qx - px)) inside = !inside;
        px = qx;
        py = qy;
    }
    return inside;
}

bool InEmblem(const FlagImage::Emblem& e, float x, float y, float aspect) {
    // x, y from -0.5 to 0.5 of the flag's height, centred; x reaches aspect / 2.
    switch (e.shape) {
        case FlagImage::EmblemShape::Disc: return x * x + y * y <= 0.22f * 0.22f;
        case FlagImage::EmblemShape::Star: return InStar(x, y, 0.3f);
        case FlagImage::EmblemShape::Cross: return std::fabs(x) <= 0.1f || std::fabs(y) <= 0.1f;
        // The upright bar sits left of the centre: at 60 by 40 the aspect is 1.5, so it is centred
        // on x = -0.255.
        case FlagImage::EmblemShape::NordicCross: return std::fabs(x + aspect * 0.17f) <= 0.1f || std::fabs(y) <= 0.1f;
        case FlagImage::EmblemShape::Diamond: return std::fabs(x) / (aspect * 0.42f) + std::fabs(y) / 0.42f <= 1.0f;
    }
    return false;
}

std::vector<uint8_t> PaintPixels(const FlagImage& flag, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // At least 1, so that `stripes - 1` below can't wrap around when the flag has no stripes; such
    // a flag gets a white ground.
    const size_t stripes = std::max<size_t>(flag.stripes.size(), 1);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            float r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = (static_cast<float>(col) + (sx + 0.5f) / kSamples) / static_cast<float>(width);
                    const float v = (static_cast<float>(row) + (sy + 0.5f) / kSamples) / static_cast<float>(height);
                    const float along = flag.direction == FlagImage::Direction::Horizontal ? v : u;
                    // With three stripes, along = 0.5 gives 1.5 and so stripe 1. The min keeps a
                    // product rounded up to the stripe count inside the list.
                    const size_t index = std::min(static_cast<size_t>(along * static_cast<float>(stripes)), stripes - 1);
                    Color c = flag.stripes.empty() ? Color::White() : flag.stripes[index];
                    if (flag.emblem && InEmblem(*flag.emblem, (u - 0.5f) * aspect, 0.5f - v, aspect)) c = flag.emblem->color;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            const float n = static_cast<float>(kSamples * kSamples);
            uint8_t* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)) * 4];
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(r / n, 0.0f, 1.0f) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(g / n, 0.0f, 1.0f) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(b / n, 0.0f, 1.0f) * 255.0f));
            p[3] = 255;
        }
    }
    return rgba;
}

}  // namespace

// The lambda captures the flag by value because it runs later, when the caller's description may
// be gone.
std::shared_ptr<engine::Texture> FlagPainter::Paint(const FlagImage& flag, int width, int height) {
    // A match shows a few of the flags: each is painted once a bot is given it.
    auto texture = engine::Texture::Deferred(
        width, height, [flag, width, height] { return PaintPixels(flag, width, height); }, false);
    texture->name = "Flag " + flag.countryCode;
    texture->keepPixels = false;  // only the renderer reads a flag's picture
    return texture;
}

std::vector<std::shared_ptr<engine::Texture>> FlagPainter::LoadAll() {
    std::vector<std::shared_ptr<engine::Texture>> flags;
    auto data = LeagueDataScriptable::Load();
    if (!data) return flags;
    // Countries without a flag are skipped, so a position in the result need not match the one in
    // the country list.
    for (const CountryData& country : data->CountryData)
        if (country.flag) flags.push_back(Paint(*country.flag));
    return flags;
}

}  // namespace Korvane::Zintaro
