#pragma once
#include <ctime>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/platform/Input.h"

namespace Korvane::Zintaro {

// A developer key that saves what is on screen: the picture goes to the
// player's data directory, folder "screenshots", named by the local date and
// time ("__2024-05-01-15-07-09.png", hours on the 24-hour clock; "-2"... when
// the name is taken), enlarged `scale` times.
class ScreenShoot : public engine::Behaviour {
public:
    static constexpr const char* FOLDER = "screenshots";

    engine::KeyCode key = engine::KeyCode::F12;
    int scale = 3;

    // "__yyyy-MM-dd-HH-mm-ss.png" for `local` (24-hour clock).
    static std::string FileName(const std::tm& local);
    // `name` in `folder`, or, when a picture has that name already (two in one
    // second), the first free "-2", "-3"... before the
    // extension: a picture never overwrites another.
    static std::string FreeName(const std::string& folder, const std::string& name);
    // The folder the pictures go to.
    static std::string Folder();
    // Asks for the next frame to be saved; returns the file's path (empty when
    // the folder can't be made).
    std::string TakeScreenshot() const;

    void Update() override;
};

}  // namespace Korvane::Zintaro
