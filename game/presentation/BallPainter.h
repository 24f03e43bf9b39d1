#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Texture;
}

namespace Korvane::Zintaro {

struct BallLook;

// Paints the pattern of a ball. A pattern is a function of the direction from
// the ball's centre, so it has no seams or pinched poles; the picture is laid
// out as the sphere primitive's texture coordinates expect (longitude across,
// from the top pole down).
class BallPainter {
public:
    static const std::vector<std::string>& Patterns();
    static bool Knows(const std::string& pattern);
    // The colour of the surface in unit direction `n`.
    static engine::Color ColorAt(const BallLook& look, const engine::Vector3& n);
    // The ball's picture, painted when its pixels are first read.
    static std::shared_ptr<engine::Texture> Paint(const BallLook& look, int width = 256, int height = 128);
    // The ball as a picture for the interface: a lit sphere of its pattern seen
    // a little from above and aside, on a clear ground, `size` pixels square,
    // RGBA rows from the bottom up.
    static std::vector<uint8_t> PaintPortrait(const BallLook& look, int size);

private:
    static std::vector<uint8_t> PaintPixels(const BallLook& look, int width, int height);
};

}  // namespace Korvane::Zintaro
