#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/common/Launcher.h"
#include "engine/core/Runtime.h"

namespace zintaro::app {

// The engine services of one run, chosen by the options (real window, GPU and
// sound, or their headless stand-ins), added to the runtime in frame order.
class EngineSystems {
public:
    EngineSystems(const LaunchOptions& options, engine::Runtime& runtime);
    ~EngineSystems();
    bool ok() const { return ok_; }
    // 2 when the automation script failed.
    int exitCode() const;
    void RequestScreenshot(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    engine::Runtime& runtime_;
    bool ok_ = true;
    int exitCode_ = 0;
};

}  // namespace zintaro::app
