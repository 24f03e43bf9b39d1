#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class DesktopNotifier;

// One local notification waiting for its time.
struct ScheduledNotification {
    int id = 0;
    std::string title;
    std::string text;
    int64_t dueUnixSeconds = 0;        // Clock::Current().UnixSeconds() at which it is shown
    int64_t scheduledUnixSeconds = 0;  // when it was scheduled
    std::string smallIcon;             // icon name on platforms that draw one
    std::string accentColor;           // "#RRGGBBAA" on platforms that tint the icon
};

// The local-notification scheduler. Its schedule is kept in a JSON file (the
// player's data directory), rewritten whole on every change through a
// temporary file, so a crash leaves either the old or the new schedule.
//
// While the game runs, ShowDue hands notifications whose time has come to the
// desktop notifier and drops them. Ones that fell due while the game was not
// running are dropped when the file is loaded: the desktop has no service that
// would have shown them, and the player is back anyway.
//
// Times come from Clock::Current(). Main thread only.
class Notifications {
public:
    // `file` empty: the schedule lives in memory only. `notifier` may be null
    // (nothing is shown); it is not owned and must outlive this object.
    explicit Notifications(std::filesystem::path file, DesktopNotifier* notifier = nullptr);

    // Adds a notification due `delay` from now; returns its id (ids start at 1).
    int Schedule(std::string title, std::string text, std::chrono::seconds delay, std::string smallIcon = {},
                 std::string accentColor = {});
    void CancelAll();
    // False when no pending notification has that id.
    bool Cancel(int id);

    // Ordered by due time.
    const std::vector<ScheduledNotification>& Pending() const { return _pending; }

    // Shows and drops every notification that is due; returns how many.
    int ShowDue();

    void SetNotifier(DesktopNotifier* notifier) { _notifier = notifier; }
    const std::filesystem::path& file() const { return _file; }

    // Raised for each notification as it is shown.
    static Event<const ScheduledNotification&> onShown;

    // Reads a schedule file: none (and `error` set) when it is unreadable or
    // not a schedule. A missing file is an empty schedule.
    // Only reads: the file is never moved, created or mended. Ids must lie in
    // 1..1e9 and times between 1970 and the year 9999; anything else makes
    // the schedule unreadable.
    static std::optional<std::vector<ScheduledNotification>> ReadFile(const std::filesystem::path& file,
                                                                      std::string* error = nullptr);
    // The same for the text of a schedule file; `name` starts the error.
    static std::optional<std::vector<ScheduledNotification>> Parse(std::string_view text, std::string* error = nullptr,
                                                                   const std::string& name = "notifications");
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
    static constexpr const char* kFileName = "notifications.json";

private:
    void Save();

    std::filesystem::path _file;
    DesktopNotifier* _notifier = nullptr;
    std::vector<ScheduledNotification> _pending;
    int _nextId = 1;
};

}  // namespace engine
