/*
 * Runs the game frame by frame for a caller that has no window, by owning a GameHost assembled
 * headless and stepping it with a fixed frame time. Construction sets up the host and loads the
 * start-up scene, then the run methods loop over Frame() until their condition, their clock or
 * quit() stops them. Event lines arrive through an EventLog listener and are kept for Count().
 */
#include "app/host/HeadlessGame.h"

#include "app/host/GameHost.h"
#include "engine/automation/EventLog.h"
#include "engine/automation/Recording.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Korvane::Zintaro {

HeadlessGame::HeadlessGame(Options options) : options_(std::move(options)) {
    // Registered before the host exists, so that events logged during assembly and start-up are
    // kept too. A listener given to OnEvent() can only be set after that, and misses them.
    eventListener_ = engine::EventLog::AddListener([this](const nlohmann::json& line) {
        if (options_.keepEvents) events_.push_back(line);
        if (listener_) listener_(line);
    });
    zintaro::host::HostOptions host;
    host.headless = true;
    host.offline = options_.offline;
    if (!options_.geoEndpoint.empty()) host.geoEndpoint = options_.geoEndpoint;
    host.assetsDir = options_.assetsDir;
    host.prefsFile = options_.prefsFile;
    host.dataDir = options_.dataDir;
    host.seed = options_.seed;
    host.cohort = options_.cohort;
    host.script = std::move(options_.script);
    // A moved-from optional still holds a value, so it is cleared explicitly.
    options_.script.reset();
    host.recordFile = options_.recordFile;
    host.replay = options_.replay;
    host_ = std::make_unique<zintaro::host::GameHost>(std::move(host));
    if (host_->ok()) host_->Start();
}

HeadlessGame::~HeadlessGame() {
    // The host goes first, while the listener can still take events logged during teardown.
    host_.reset();
    engine::EventLog::RemoveListener(eventListener_);
}

void HeadlessGame::Frame() {
    if (!host_->ok()) return;
    host_->Frame(options_.frameSeconds);
    ++frames_;
}

bool HeadlessGame::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    // On the real clock, so that a paused game cannot hold the run for ever.
    const double end = engine::Time::unscaledTime + maxSeconds;
    while (!done()) {
        // Checked before each frame, so a maxSeconds of 0 runs none.
        if (quit() || engine::Time::unscaledTime >= end) return done();
        Frame();
    }
    return true;
}

void HeadlessGame::RunFor(double gameSeconds) {
    const double end = engine::Time::time + gameSeconds;
    while (engine::Time::time < end && !quit()) Frame();
}

double HeadlessGame::time() const { return engine::Time::time; }
engine::World& HeadlessGame::world() { return host_->world(); }
engine::AutomationDriver* HeadlessGame::driver() { return host_->driver(); }
zintaro::host::GameHost& HeadlessGame::host() { return *host_; }
// A run that could not be set up, or a replay with every frame played, is over too.
bool HeadlessGame::quit() const {
    // A failed set-up must count as quit: Frame() then returns at once, no clock moves, and the
    // run loops would never end.
    if (!host_->ok() || engine::Application::quitRequested()) return true;
    return host_->replayer() && host_->replayer()->finished();
}

int HeadlessGame::Count(std::string_view event, std::string_view field, std::string_view value) const {
    int n = 0;
    for (const auto& e : events_) {
        if (e.value("event", std::string()) != event) continue;
        // A missing field reads as empty text, so it matches an empty value. The field must hold
        // text, since value() throws on another type.
        if (!field.empty() && e.value(std::string(field), std::string()) != value) continue;
        ++n;
    }
    return n;
}

}  // namespace Korvane::Zintaro
