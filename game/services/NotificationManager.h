#pragma once
#include <chrono>
#include <string_view>

namespace engine {
class Notifications;
}

namespace Korvane::Zintaro {

// The game's local notifications, over the engine's scheduler.
class NotificationManager {
public:
    // Set on first use; nothing depends on it.
    static inline bool isInitialized = false;

    // Hands in the scheduler (not owned; it must outlive its use). Without one,
    // the first use opens the schedule in the player's data directory
    // (Application::persistentDataPath) with the desktop's notification service.
    static void UseScheduler(engine::Notifications* scheduler);

    // Cancels every pending notification of the game, then schedules one after
    // `timeToshow` with the title and text, drawn with the "star" small icon in red.
    static void SetLocalNotiffication(std::chrono::seconds timeToshow, std::string_view title, std::string_view message);
    static void CancelAllLocalNotiffications();
    static void InitializeNotificationManager();

    // Shows the notifications that have fallen due while the game runs.
    static void ShowDueNotifications();

    static engine::Notifications& Scheduler();

    static constexpr std::string_view SMALL_ICON = "star";
    static constexpr std::string_view ACCENT_COLOR = "#FF0000FF";  // (1, 0, 0, 1)
};

}  // namespace Korvane::Zintaro
