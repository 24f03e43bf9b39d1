/*
 * Works out sizes, positions and a thread count from plain numbers, without touching a window or
 * keeping state. PlaceOnDisplays picks a display, then uses FitWindowToArea to shrink the window
 * to it.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>

namespace engine {

int SoftwareRasterThreads(int cores, const char* userValue) {
    // Only the pointer is tested, so an empty value also counts as set.
    if (userValue) return 0;
    return cores > kMaxSoftwareRasterThreads ? kMaxSoftwareRasterThreads : 0;
}

WindowSize FitWindowToArea(int width, int height, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return {width, height, false};
    if (width <= areaWidth && height <= areaHeight) return {width, height, false};
    const double scale = std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    // Rounded down, so the result never spills over the area by a rounding pixel.
    const int w = std::max(1, static_cast<int>(std::floor(width * scale)));
    // The minimum of 1 keeps a very flat window from vanishing: 10000x1 in 1000x1000 becomes
    // 1000x1.
    const int h = std::max(1, static_cast<int>(std::floor(height * scale)));
    return {w, h, true};
}

WindowGeometry PlaceOnDisplays(WindowGeometry stored, const std::vector<WindowGeometry>& displays) {
    if (displays.empty() || stored.width <= 0 || stored.height <= 0) return stored;
    const auto overlap = [&](const WindowGeometry& d) {
        // Without the max, two negative extents would multiply into a positive overlap.
        const long w = std::max(0, std::min(stored.x + stored.width, d.x + d.width) - std::max(stored.x, d.x));
        const long h = std::max(0, std::min(stored.y + stored.height, d.y + d.height) - std::max(stored.y, d.y));
        return w * h;
    };
    const WindowGeometry* best = &displays.front();
    // Ties keep the earlier display, and with no overlap the first one wins.
    for (const WindowGeometry& d : displays)
        if (overlap(d) > overlap(*best)) best = &d;
    const WindowGeometry& d = *best;
    const WindowSize size = FitWindowToArea(stored.width, stored.height, d.width, d.height);
    WindowGeometry placed{stored.x, stored.y, size.width, size.height};
    // Uses the shrunk width: 800 wide at x 1800 on a 1920 display moves to 1120.
    placed.x = std::clamp(placed.x, d.x, d.x + d.width - placed.width);
    placed.y = std::clamp(placed.y, d.y, d.y + d.height - placed.height);
    return placed;
}

}  // namespace engine
