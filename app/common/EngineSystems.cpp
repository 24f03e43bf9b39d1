#include "app/common/EngineSystems.h"

#include "engine/automation/AutomationDriver.h"
#include "engine/core/Log.h"

namespace zintaro::app {

struct EngineSystems::Impl {
    std::vector<std::unique_ptr<engine::EngineSystem>> owned;
    engine::AutomationDriver* driver = nullptr;
    std::string screenshot;
};

EngineSystems::EngineSystems(const LaunchOptions& options, engine::Runtime& runtime)
    : impl_(std::make_unique<Impl>()), runtime_(runtime) {
    // The order of the list is the order of the frame: scripted input first.
    if (!options.script.empty()) {
        std::vector<std::string> errors;
        auto lines = engine::AutomationScript::Load(options.script, errors);
        if (!lines) {
            for (const auto& e : errors) engine::Log::Error("{}", e);
            ok_ = false;
            return;
        }
        engine::AutomationDriver::InputHooks hooks;
        auto driver = std::make_unique<engine::AutomationDriver>(std::move(*lines), hooks);
        impl_->driver = driver.get();
        impl_->owned.push_back(std::move(driver));
    }
    for (auto& s : impl_->owned) runtime_.AddSystem(s.get());
}

int EngineSystems::exitCode() const {
    if (impl_->driver && impl_->driver->failed()) return 2;
    return exitCode_;
}

EngineSystems::~EngineSystems() {
    for (auto& s : impl_->owned) runtime_.RemoveSystem(s.get());
}

void EngineSystems::RequestScreenshot(const std::string& path) { impl_->screenshot = path; }

}  // namespace zintaro::app
