/*
 * Plain arithmetic for window size and raster threads.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>

namespace engine {

int SoftwareRasterThreads(int cores, const char* userValue) {
    // Any non-null text counts, even an empty one; it isn't parsed.
    if (userValue) return 0;
    return cores > kMaxSoftwareRasterThreads ? kMaxSoftwareRasterThreads : 0;
}

WindowSize FitWindowToArea(int width, int height, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return {width, height, false};
    if (width <= areaWidth && height <= areaHeight) return {width, height, false};
    // The tighter axis decides: 540x960 in 1000x720 gives min(1.85, 0.75) = 0.75, so 405x720.
    const double scale = std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    // Rounded down, so the result never spills over the area by a rounding pixel.
    const int w = std::max(1, static_cast<int>(std::floor(width * scale)));
    const int h = std::max(1, static_cast<int>(std::floor(height * scale)));
    return {w, h, true};
}

}  // namespace engine
