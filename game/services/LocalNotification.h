#pragma once
#include "engine/core/Behaviour.h"

namespace Korvane::Zintaro {

// Keeps one reminder pending while the player is away: scheduled 24 hours
// ahead whenever the game is paused or quits, cancelled when it starts or
// resumes. Lives in the first scene, on an object that survives scene loads.
class LocalNotification : public engine::Behaviour {
public:
    void Start() override;
    // Hands reminders that have fallen due to the desktop (the game may sit
    // paused for a day).
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static void ScheduleReminder();
};

}  // namespace Korvane::Zintaro
