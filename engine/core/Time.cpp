/*
 * Advances a real clock and a scaled game clock held in static state. AdvanceReal has to run
 * before AdvanceGame, which scales the unscaledDeltaTime it leaves behind.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

float Time::deltaTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::smoothDeltaTime = 0.0f;
float Time::fixedDeltaTime = 0.02f;
float Time::timeScale = 1.0f;
double Time::time = 0.0;
double Time::unscaledTime = 0.0;
double Time::fixedTime = 0.0;
long Time::frameCount = 0;
int Time::targetFrameRate = -1;

void Time::Advance(float realDelta) {
    AdvanceReal(realDelta);
    AdvanceGame(false);
}

void Time::AdvanceReal(float realDelta) {
    // A long stall (debugger, window drag) must not turn into a burst of physics steps.
    constexpr float kMaxDelta = 1.0f / 3.0f;
    // A 2 second stall counts as a third of a second and a negative delta as zero, so unscaledTime
    // can fall behind the wall clock.
    realDelta = std::clamp(realDelta, 0.0f, kMaxDelta);
    unscaledDeltaTime = realDelta;
    unscaledTime += realDelta;
}

void Time::AdvanceGame(bool paused) {
    // A negative timeScale acts as 0: game time never runs backwards.
    deltaTime = paused ? 0.0f : unscaledDeltaTime * std::max(0.0f, timeScale);
    time += deltaTime;
    // The first frame seeds the average; later ones move it a fifth of the way, so 0.02 followed
    // by 0.03 gives 0.022.
    smoothDeltaTime = frameCount == 0 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
    ++frameCount;
}

void Time::Reset() {
    deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.0f;
    fixedDeltaTime = 0.02f;
    timeScale = 1.0f;
    time = unscaledTime = fixedTime = 0.0;
    frameCount = 0;
    targetFrameRate = -1;
}

}  // namespace engine
