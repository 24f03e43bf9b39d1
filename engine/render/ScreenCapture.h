#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Saving what is on screen as a PNG file.
class ScreenCapture {
public:
    // Saves the next rendered frame (3D and 2D passes) to `path`, each pixel
    // enlarged to superSize x superSize. The render system writes it at the end of its pass.
    static void CaptureScreenshot(const std::string& path, int superSize = 1);
    static bool pending() { return !pendingPath_.empty(); }
    // Takes the pending request (the render system calls it); false when none.
    static bool TakePending(std::string& path, int& superSize);

    // Writes RGBA rows (top to bottom) as a PNG, enlarged `scale` times; false
    // (with an error logged naming the file) when it cannot be written.
    // True once a screenshot could not be written (a run that asked for one failed).
    static bool WriteFailed() { return writeFailed_; }
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                         int scale = 1);

private:
    static std::string pendingPath_;
    static int pendingScale_;
    static bool writeFailed_;
};

}  // namespace engine
