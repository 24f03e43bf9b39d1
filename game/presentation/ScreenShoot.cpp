/*
 * Saves a picture of the screen when the key goes down. Update calls TakeScreenshot, which makes
 * the folder, builds a name from the local time, steps aside for files already there and passes
 * the full path to the capture.
 */
#include "game/presentation/ScreenShoot.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/OwnerOnlyFiles.h"
#include "engine/core/Runtime.h"
#include "engine/render/ScreenCapture.h"

namespace Korvane::Zintaro {

// On the 24-hour clock: a 12-hour name without AM or PM gives the morning's
// and the evening's pictures the same name and sorts them out of order.
std::string ScreenShoot::FileName(const std::tm& t) {
    // std::tm counts years from 1900 and months from 0, so 124 and 4 become 2024-05.
    return fmt::format("__{:04}-{:02}-{:02}-{:02}-{:02}-{:02}.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                       t.tm_min, t.tm_sec);
}

std::string ScreenShoot::FreeName(const std::string& folder, const std::string& name) {
    const std::filesystem::path dir(folder);
    const std::filesystem::path base(name);
    std::error_code ec;
    std::string candidate = name;
    // Each try starts from the original stem, giving "a-2.png" then "a-3.png", not "a-2-3.png". If
    // the check itself fails, exists returns false and the current candidate is taken.
    for (int n = 2; std::filesystem::exists(dir / candidate, ec); ++n)
        candidate = fmt::format("{}-{}{}", base.stem().string(), n, base.extension().string());
    return candidate;
}

std::string ScreenShoot::Folder() {
    const std::string& data = engine::Application::persistentDataPath;
    // Without a data path the folder is relative to the working directory.
    return data.empty() ? std::string(FOLDER) : (std::filesystem::path(data) / FOLDER).string();
}

std::string ScreenShoot::TakeScreenshot() const {
    const std::string folder = Folder();
    std::error_code ec;
    engine::OwnerOnlyFiles::CreateDirectories(folder, ec);
    if (ec) {
        engine::Log::Error("ScreenShoot: the folder {} can't be made: {}", folder, ec.message());
        return {};
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const std::string path = (std::filesystem::path(folder) / FreeName(folder, FileName(local))).string();
    // The capture is for the next frame, so the returned path may not exist yet.
    engine::ScreenCapture::CaptureScreenshot(path, scale);
    return path;
}

void ScreenShoot::Update() {
    if (engine::Input::GetKeyDown(key)) TakeScreenshot();
}

}  // namespace Korvane::Zintaro
