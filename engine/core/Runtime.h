#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// A platform or simulation service that takes part in the frame: input,
// physics, animation, rendering and so on. Each phase is optional.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}            // input and platform events, network completions
    virtual void FixedStep(float /*dt*/) {} // one physics step and its contact callbacks
    virtual void Animate(float /*dt*/) {}   // animators, tweens, particles, trails
    virtual void Render() {}
    virtual void EndFrame() {}              // after destruction: present, bookkeeping
};

// Drives one World frame by frame.
class Runtime {
public:
    explicit Runtime(World& world) : world_(world) {}

    // Systems are not owned; they are called in the order they were added.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Runs one frame that lasted `realDelta` seconds of real time.
    void Frame(float realDelta);
    World& world() { return world_; }
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

private:
    World& world_;
    std::vector<EngineSystem*> systems_;
    double fixedAccumulator_ = 0.0;
    int fixedStepsLastFrame_ = 0;
};

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

// Facts about the running program and its life: platform, paths, focus, quitting.
class Application {
public:
    static RuntimePlatform platform;
    static std::string persistentDataPath;  // the player's data directory
    static std::string dataPath;            // the game's data/ folder
    static std::string version;

    // Asks the main loop to end after the current frame; quit hooks run then.
    static void Quit();
    static bool quitRequested() { return quitRequested_; }
    // A new run starts neither quitting nor paused.
    static void ResetQuit() { quitRequested_ = false; quitNotified_ = false; paused_ = false; gamePaused_ = false; }

    // Pause and resume from the platform (minimised, focus lost, automation);
    // repeated calls with the same state are ignored.
    static void SetPaused(bool paused);
    static bool paused() { return paused_; }
    // The game's own pause (its pause menu): it stands the game clock still
    // like the platform's, independently of it (regaining the focus does not
    // lift it), and runs no pause hooks.
    static void SetGamePaused(bool paused) { gamePaused_ = paused; }
    static bool gamePaused() { return gamePaused_; }
    // Either pause holds the game clock.
    static bool gameClockStopped() { return paused_ || gamePaused_; }
    // Runs OnApplicationQuit on every active behaviour, once.
    static void NotifyQuit();

private:
    static bool quitRequested_;
    static bool paused_;
    static bool gamePaused_;
    static bool quitNotified_;
};

// The screen and the render resolution. The window layer keeps width and
// height current and installs the handler that applies SetResolution.
class Screen {
public:
    static int width;
    static int height;
    static bool fullScreen;
    static float dpi;
    using ResolutionHandler = void (*)(int width, int height, bool fullScreen);
    static void SetResolution(int width, int height, bool fullScreen);
    static void SetResolutionHandler(ResolutionHandler handler) { handler_ = handler; }

private:
    static ResolutionHandler handler_;
};

}  // namespace engine
