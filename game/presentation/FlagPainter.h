#pragma once
#include <memory>
#include <vector>

namespace engine {
class Texture;
}

namespace Korvane::Zintaro {

struct FlagImage;

// Draws country flags from their description (stripes and an emblem) into pictures.
class FlagPainter {
public:
    static constexpr int WIDTH = 60;
    static constexpr int HEIGHT = 40;

    // The flag's picture, painted when its pixels are first read.
    static std::shared_ptr<engine::Texture> Paint(const FlagImage& flag, int width = WIDTH, int height = HEIGHT);
    // A picture of every country of the league data, in its order; empty when it can't be used.
    static std::vector<std::shared_ptr<engine::Texture>> LoadAll();
};

}  // namespace Korvane::Zintaro
