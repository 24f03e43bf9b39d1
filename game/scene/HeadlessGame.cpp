/*
 * Runs the game without a window or sound device, one fixed step at a time, for callers that drive
 * it from code. The constructor resets the engine's process-wide state, builds the systems and
 * loads the start-up scene; after that, time moves only through Frame, which RunUntil and RunFor
 * repeat. Event lines are collected by a listener from before the systems exist until after they
 * are gone. Because that engine state is shared, two instances should not overlap.
 */
#include "game/scene/HeadlessGame.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TweenManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/EventLog.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/fx/FxSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/UiSystem.h"
#include "game/scene/GameScenes.h"

namespace Korvane::Zintaro {

// Declared in the order of the frame; destroyed in reverse, the world last.
struct HeadlessGame::Systems {
    engine::World world;
    engine::Runtime runtime{world};
    std::unique_ptr<engine::AutomationDriver> driver;
    engine::InputSystem input;
    engine::UiSystem ui;
    engine::PhysicsWorld physics;
    engine::AnimationSystem animation{world};
    engine::TweenManager tweens;
    engine::FxSystem fx{world};
    engine::AudioSystem audio{world, engine::AudioBackendKind::Null};

    // Runs before the members are destroyed, so the scene's objects go while the systems they may
    // use still exist. Left to the world's own destruction, they would go last.
    ~Systems() { world.Clear(); }
};

HeadlessGame::HeadlessGame(Options options) : options_(std::move(options)) {
    engine::Application::ResetQuit();
    engine::Input::Reset();
    engine::Time::Reset();
    engine::Resources::SetRoot(options_.assetsDir.string());
    if (options_.prefsFile.empty()) {
        engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    } else {
        engine::PlayerPrefs::Open(options_.prefsFile);
    }
    if (!options_.cohort.empty()) engine::publisher::Pellmark::SetPlayerCohort(options_.cohort);
    // Seeded before the first scene loads, so draws made while it is built repeat for the same
    // seed too.
    engine::Random::InitState(options_.seed);
    eventListener_ = engine::EventLog::AddListener([this](const nlohmann::json& line) {
        if (options_.keepEvents) events_.push_back(line);
        if (listener_) listener_(line);
    });

    systems_ = std::make_unique<Systems>();
    Systems& s = *systems_;
    if (options_.script) {
        // The script is moved out, so options_.script must not be read again. The driver is added
        // ahead of the other systems, which puts it first in the frame; without a script, driver()
        // returns null.
        s.driver = std::make_unique<engine::AutomationDriver>(std::move(*options_.script),
                                                              engine::AutomationDriver::PlatformInputHooks());
        s.runtime.AddSystem(s.driver.get());
    }
    for (engine::EngineSystem* system : std::initializer_list<engine::EngineSystem*>{
             &s.input, &s.ui, &s.physics, &s.animation, &s.tweens, &s.fx, &s.audio})
        s.runtime.AddSystem(system);
    GameScenes::Register(s.world);
    s.world.LoadSceneNow(GameScenes::PRELOAD_SCENE);
}

HeadlessGame::~HeadlessGame() {
    engine::Application::NotifyQuit();
    // The listener is removed only after the systems are gone, so events written during their
    // destruction still arrive. It captures this object and must not outlive it.
    systems_.reset();
    engine::EventLog::RemoveListener(eventListener_);
    // The main scene installs this planner in process-wide state, where it would otherwise remain
    // for the next game.
    engine::AutomationDriver::SetThrowPlanner(nullptr);
    engine::Input::Reset();
    engine::Application::ResetQuit();
    if (!options_.prefsFile.empty()) engine::PlayerPrefs::Close();
}

void HeadlessGame::Frame() {
    systems_->runtime.Frame(options_.frameSeconds);
    ++frames_;
}

// The condition is tested before the first frame, so one that already holds costs no frame. The
// limit counts game time: frames in which Time::time stands still do not use it up.
bool HeadlessGame::RunUntil(const std::function<bool()>& done, double maxGameSeconds) {
    const double end = engine::Time::time + maxGameSeconds;
    while (!done()) {
        // At the limit the condition is evaluated a second time for the result, so it should have
        // no side effects.
        if (quit() || engine::Time::time >= end) return done();
        Frame();
    }
    return true;
}

void HeadlessGame::RunFor(double gameSeconds) {
    // Whole frames only, so the end can be overshot: 0.05 seconds with frames that advance 0.02
    // takes three frames and stops at 0.06.
    const double end = engine::Time::time + gameSeconds;
    while (engine::Time::time < end && !quit()) Frame();
}

double HeadlessGame::time() const { return engine::Time::time; }
engine::World& HeadlessGame::world() { return systems_->world; }
engine::AutomationDriver* HeadlessGame::driver() { return systems_->driver.get(); }
bool HeadlessGame::quit() const { return engine::Application::quitRequested(); }

// Searches the kept lines, so the result is 0 when keepEvents is off. An empty field counts by
// event name alone.
int HeadlessGame::Count(std::string_view event, std::string_view field, std::string_view value) const {
    int n = 0;
    for (const auto& e : events_) {
        if (e.value("event", std::string()) != event) continue;
        // A line without the field counts as holding an empty text. The field must be a text where
        // present: value() throws on a number rather than converting it.
        if (!field.empty() && e.value(std::string(field), std::string()) != value) continue;
        ++n;
    }
    return n;
}

}  // namespace Korvane::Zintaro
