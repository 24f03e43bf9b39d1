#pragma once

namespace engine {

// The game clock. All values in seconds. The runtime advances it once a
// frame; headless runs feed it a simulated frame time.
class Time {
public:
    static float deltaTime;          // scaled frame time
    static float unscaledDeltaTime;  // real frame time
    static float smoothDeltaTime;    // scaled frame time, smoothed over recent frames
    static float fixedDeltaTime;     // physics step, 0.02 unless changed
    static float timeScale;          // 1 = normal speed, 0 = paused game clock
    static double time;              // scaled time since start-up
    static double unscaledTime;      // real time since start-up (follows the frame clock)
    static double fixedTime;         // scaled time of the current physics step
    static long frameCount;
    static int targetFrameRate;      // -1 = as fast as the platform allows

    static double realtimeSinceStartup() { return unscaledTime; }

    // Advances the clocks by one frame of real length `realDelta`.
    static void Advance(float realDelta);
    // The same in two halves, as the runtime's frame does: the real clock
    // first, then the game clock by that frame, or not at all while the
    // application is paused (nothing scaled moves, no physics step runs).
    static void AdvanceReal(float realDelta);
    static void AdvanceGame(bool paused);
    static void Reset();
};

}  // namespace engine
