#include "app/common/EngineSystems.h"

#include "engine/core/Log.h"

namespace zintaro::app {

struct EngineSystems::Impl {
    std::vector<std::unique_ptr<engine::EngineSystem>> owned;
    std::string screenshot;
};

EngineSystems::EngineSystems(const LaunchOptions& options, engine::Runtime& runtime)
    : impl_(std::make_unique<Impl>()), runtime_(runtime) {
    (void)options;
    for (auto& s : impl_->owned) runtime_.AddSystem(s.get());
}

EngineSystems::~EngineSystems() {
    for (auto& s : impl_->owned) runtime_.RemoveSystem(s.get());
}

void EngineSystems::RequestScreenshot(const std::string& path) { impl_->screenshot = path; }

}  // namespace zintaro::app
