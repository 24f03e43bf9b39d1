/*
 * Reads the stored reminder schedule and prints it as a JSON array, with each due time also given
 * as local time and as seconds from now.
 */
#include "app/common/NotificationsCommand.h"

#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/platform/Date.h"
#include "engine/platform/Notifications.h"

namespace zintaro::app {

namespace {

std::string LocalTime(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // A time that can't be broken down into a calendar date gives an empty text.
    if (!localtime_r(&t, &local)) return {};
    char text[32];
    // With a four-digit year this is 24 characters, well within the buffer. If it did not fit,
    // strftime would return 0 and the text would be empty.
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    return std::string(text, n);
}

}  // namespace

int ListNotifications(const std::string& dataDir, std::ostream& out) {
    const auto file = std::filesystem::path(dataDir) / engine::Notifications::kFileName;
    std::string error;
    const auto pending = engine::Notifications::ReadFile(file, &error);
    if (!pending) {
        std::cerr << "zintaro notifications: " << error << "\n";
        return 1;
    }
    // Read once, so all entries count from the same moment. A reminder 100 seconds overdue shows
    // -100.
    const int64_t now = engine::Clock::Current().UnixSeconds();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& n : *pending) {
        list.push_back({{"title", n.title},
                        {"text", n.text},
                        {"due", n.dueUnixSeconds},
                        {"dueLocal", LocalTime(n.dueUnixSeconds)},
                        {"inSeconds", n.dueUnixSeconds - now}});
    }
    // Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
    out << list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}

}  // namespace zintaro::app
