/*
 * Funnels the game's reminders into one engine scheduler and keeps at most one of them pending,
 * since setting a new one cancels the rest. Scheduler picks the instance on each call: the one
 * handed in, or else its own, built when first needed and kept until the process ends.
 */
#include "game/services/NotificationManager.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/DesktopNotifier.h"
#include "engine/platform/Notifications.h"
#include "game/services/Config.h"

namespace Korvane::Zintaro {

namespace {

engine::Notifications* g_scheduler = nullptr;

// Member order matters: destruction runs in reverse, so the scheduler, which was given a raw
// pointer to the notifier, goes first.
struct OwnScheduler {
    std::unique_ptr<engine::NotifySendNotifier> notifier;
    std::unique_ptr<engine::Notifications> scheduler;
};

OwnScheduler& Own() {
    static OwnScheduler own;
    return own;
}

}  // namespace

void NotificationManager::UseScheduler(engine::Notifications* scheduler) { g_scheduler = scheduler; }

engine::Notifications& NotificationManager::Scheduler() {
    if (g_scheduler) return *g_scheduler;
    OwnScheduler& own = Own();
    if (!own.scheduler) {
        // The path is read once, when the scheduler is built, so persistentDataPath has to be set
        // before the first use. If it is empty, the scheduler gets an empty file path.
        const std::string& dir = engine::Application::persistentDataPath;
        std::filesystem::path file;
        if (!dir.empty()) file = std::filesystem::path(dir) / engine::Notifications::kFileName;
        own.notifier = std::make_unique<engine::NotifySendNotifier>(std::string(Config::NOTIFICATION_TITLE));
        own.scheduler = std::make_unique<engine::Notifications>(file, own.notifier.get());
    }
    return *own.scheduler;
}

void NotificationManager::InitializeNotificationManager() { isInitialized = true; }

void NotificationManager::SetLocalNotiffication(std::chrono::seconds timeToshow, std::string_view title,
                                                std::string_view message) {
    InitializeNotificationManager();
    engine::Notifications& scheduler = Scheduler();
    // Has to come before Schedule, or the new reminder would be cancelled as well.
    scheduler.CancelAll();
    scheduler.Schedule(std::string(title), std::string(message), timeToshow, std::string(SMALL_ICON),
                       std::string(ACCENT_COLOR));
}

void NotificationManager::CancelAllLocalNotiffications() {
    InitializeNotificationManager();
    Scheduler().CancelAll();
}

void NotificationManager::ShowDueNotifications() { Scheduler().ShowDue(); }

}  // namespace Korvane::Zintaro
