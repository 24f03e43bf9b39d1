#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Runtime::AddSystem(EngineSystem* system) {
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Runtime::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

// One frame, in the order the game relies on:
//  1. the real clock, input and platform events (BeginFrame of every system),
//     then the game clock, which stands still while the application or the game is paused;
//  2. Start of behaviours woken since the last frame;
//  3. FixedUpdate and one physics step (fixed Time::fixedDeltaTime), as many times as the
//     elapsed game time needs, each step followed by its contact and trigger callbacks;
//  4. Update;
//  5. routines resumed (everything but end-of-frame waits);
//  6. animators, tweens, particles (Animate);
//  7. LateUpdate;
//  8. render;
//  9. end-of-frame routines;
// 10. deferred destruction and a pending scene load (World::Sweep), then EndFrame.
void Runtime::Frame(float realDelta) {
    Time::AdvanceReal(realDelta);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
    // After the platform's events, so that a pause or resume counts from this frame.
    Time::AdvanceGame(Application::gameClockStopped());

    world_.FlushStarts();
    fixedAccumulator_ += Time::deltaTime;
    fixedStepsLastFrame_ = 0;
    const float frameDelta = Time::deltaTime;
    const float step = Time::fixedDeltaTime;
    if (step > 0.0f) {
        while (fixedAccumulator_ >= step - 1e-7) {
            fixedAccumulator_ -= step;
            Time::fixedTime += step;
            Time::deltaTime = step;
            world_.FixedUpdate();
            for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(step);
            ++fixedStepsLastFrame_;
        }
    }
    Time::deltaTime = frameDelta;

    world_.FlushStarts();
    world_.Update();
    world_.ResumeRoutines();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate(Time::deltaTime);
    world_.LateUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
    world_.ResumeEndOfFrameRoutines();
    world_.Sweep();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
}

RuntimePlatform Application::platform = RuntimePlatform::LinuxPlayer;
std::string Application::persistentDataPath;
std::string Application::dataPath;
std::string Application::version = "0.1.0";
bool Application::quitRequested_ = false;
bool Application::paused_ = false;
bool Application::gamePaused_ = false;
bool Application::quitNotified_ = false;

void Application::Quit() { quitRequested_ = true; }

void Application::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    Log::Info("Application {}", paused ? "paused" : "resumed");
    if (World* w = World::CurrentOrNull()) w->BroadcastApplicationPause(paused);
}

void Application::NotifyQuit() {
    if (quitNotified_) return;
    quitNotified_ = true;
    if (World* w = World::CurrentOrNull()) w->BroadcastApplicationQuit();
}

int Screen::width = 540;
int Screen::height = 960;
bool Screen::fullScreen = false;
float Screen::dpi = 96.0f;
Screen::ResolutionHandler Screen::handler_ = nullptr;

void Screen::SetResolution(int w, int h, bool full) {
    width = w;
    height = h;
    fullScreen = full;
    if (handler_) handler_(w, h, full);
}

}  // namespace engine
