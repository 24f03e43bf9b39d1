/*
 * Ties the reminder to the application's life cycle: leaving the game schedules one through
 * NotificationManager, and starting or resuming clears it. Scheduling replaces whatever is
 * pending, so a pause followed by a quit leaves one reminder, not two.
 */
#include "game/services/LocalNotification.h"

#include <chrono>

#include "engine/core/Random.h"
#include "game/services/Config.h"
#include "game/services/NotificationManager.h"

namespace Korvane::Zintaro {

void LocalNotification::ScheduleReminder() {
    const auto& bodies = Config::NOTIFICATION_BODY;
    const auto body = bodies[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(bodies.size())))];
    NotificationManager::SetLocalNotiffication(std::chrono::hours(Config::NOTIFICATION_INTERVAL_IN_HOURS),
                                               Config::NOTIFICATION_TITLE, body);
}

void LocalNotification::Start() {
    if (Config::NOTIFICATION_ENABLED) NotificationManager::CancelAllLocalNotiffications();
}

// Does not depend on NOTIFICATION_ENABLED: the switch stops scheduling and cancelling, not the
// showing of what is already pending.
void LocalNotification::Update() { NotificationManager::ShowDueNotifications(); }

void LocalNotification::OnApplicationPause(bool paused) {
    if (!Config::NOTIFICATION_ENABLED) return;
    if (paused) {
        ScheduleReminder();  // cancels what is pending first
    } else {
        NotificationManager::CancelAllLocalNotiffications();
    }
}

void LocalNotification::OnApplicationQuit() {
    if (Config::NOTIFICATION_ENABLED) ScheduleReminder();
}

}  // namespace Korvane::Zintaro
