/*
 * Holds one screenshot request until the renderer collects it, and writes RGBA pixels out as a
 * PNG. CaptureScreenshot stores the path and scale, TakePending hands them over once, and WritePng
 * enlarges, encodes and saves the picture. The request and the failure flag are static, so the
 * whole program shares them, with no lock around them.
 */
#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/OwnerOnlyFiles.h"

// The one definition of the PNG writer in the program. Its own code is not held
// to our warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

std::string ScreenCapture::pendingPath_;
int ScreenCapture::pendingScale_ = 1;
// Raised by both failure exits of WritePng and not lowered by a later success, so one lost picture
// stays on record.
bool ScreenCapture::writeFailed_ = false;

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    // A second request made before the first is taken replaces it.
    pendingPath_ = path;
    pendingScale_ = std::max(superSize, 1);
}

bool ScreenCapture::TakePending(std::string& path, int& superSize) {
    if (pendingPath_.empty()) return false;
    path = std::move(pendingPath_);
    // A moved-from string may still hold text; clearing it keeps the same request from being taken
    // twice.
    pendingPath_.clear();
    superSize = pendingScale_;
    return true;
}

bool ScreenCapture::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                             int scale) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Log::Error("Screenshot {} not written: no picture", path);
        writeFailed_ = true;
        return false;
    }
    scale = std::clamp(scale, 1, 16);
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const std::vector<uint8_t>* pixels = &rgba;
    std::vector<uint8_t> big;
    // Each output pixel copies the source pixel at its coordinates divided by scale: at scale 2,
    // columns 4 and 5 both read column 2.
    if (scale > 1) {
        const int w = width * scale, h = height * scale;
        big.resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::copy_n(&rgba[(static_cast<size_t>(y / scale) * width + x / scale) * 4], 4,
                            &big[(static_cast<size_t>(y) * w + x) * 4]);
        width = w;
        height = h;
        pixels = &big;
    }
    // The player's own picture: created 0600 like every file of the game, never through a link.
    struct Output {
        std::FILE* file;
        bool failed = false;
    } out{OwnerOnlyFiles::Open(path, "w")};
    bool written = false;
    if (out.file) {
        const auto write = [](void* context, void* data, int size) {
            auto* o = static_cast<Output*>(context);
            // The encoder gets no result from this callback, so a short write is remembered here.
            if (std::fwrite(data, 1, static_cast<size_t>(size), o->file) != static_cast<size_t>(size)) o->failed = true;
        };
        const bool encoded = stbi_write_png_to_func(write, &out, width, height, 4, pixels->data(), width * 4) != 0;
        // Closing flushes buffered bytes, so a full disk may show only now.
        const bool closed = std::fclose(out.file) == 0;
        written = encoded && closed && !out.failed;
    }
    if (!written) {
        Log::Error("Screenshot {} can't be written", path);
        writeFailed_ = true;
        return false;
    }
    Log::Info("Screenshot saved to {} ({}x{})", path, width, height);
    return true;
}

}  // namespace engine
