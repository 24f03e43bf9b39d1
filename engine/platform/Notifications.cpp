/*
 * Keeps reminders in a list ordered by due time and mirrors that list in a JSON file. The
 * constructor loads the file through ReadFile, Parse and FromJson, which reject the whole schedule
 * on the first fault. Afterwards each change to _pending is followed by Save, which writes the
 * full list again. The earliest reminder stays at the front: Schedule inserts in order, and
 * ShowDue relies on that by taking from the front until it meets one that is not yet due.
 */
#include "engine/platform/Notifications.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/OwnerOnlyFiles.h"
#include "engine/platform/Date.h"
#include "engine/platform/DesktopNotifier.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace engine {

Event<const ScheduledNotification&> Notifications::onShown;

namespace {

constexpr int kFormatVersion = 1;
// Bounds of what a schedule may hold: ids leave room to count on, and due
// times lie between 1970 and the year 9999, far from the ends of int64.
constexpr int64_t kMaxId = 1'000'000'000;
constexpr int64_t kEarliestDue = 0;
constexpr int64_t kLatestDue = 253'402'300'799;  // 9999-12-31T23:59:59Z

// The member names must match those FromJson accepts: one written here but unknown there would
// make the next start refuse the whole file.
Json ToJson(const ScheduledNotification& n) {
    return Json{{"id", n.id},
                {"title", n.title},
                {"text", n.text},
                {"due", n.dueUnixSeconds},
                {"scheduledAt", n.scheduledUnixSeconds},
                {"smallIcon", n.smallIcon},
                {"accentColor", n.accentColor}};
}

// Fills `n` only after every check has passed. On failure `error` names the entry and usually the
// field, as in "notifications[2].due: missing or of the wrong type".
bool FromJson(const Json& j, ScheduledNotification& n, std::string& error, size_t index) {
    const std::string where = "notifications[" + std::to_string(index) + "]";
    if (!j.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    auto need = [&](const char* field, auto check) {
        const auto it = j.find(field);
        if (it == j.end() || !check(*it)) {
            error = where + "." + field + ": missing or of the wrong type";
            return false;
        }
        return true;
    };
    auto isInt = [](const Json& v) { return v.is_number_integer(); };
    // Call it only after `need` has accepted the same field: `j` is const, so indexing a member
    // that is absent is undefined, and get<int64_t> expects a number.
    auto within = [&](const char* field, int64_t low, int64_t high) {
        const Json& v = j[field];
        // Unsigned values past INT64_MAX are too large whatever the bounds.
        const bool fits = !v.is_number_unsigned() || v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
        const bool ok = fits && v.get<int64_t>() >= low && v.get<int64_t>() <= high;
        if (!ok) error = where + "." + field + ": " + v.dump() + " is outside " + std::to_string(low) + ".." +
                         std::to_string(high);
        return ok;
    };
    auto isText = [](const Json& v) { return v.is_string(); };
    for (const auto& [member, value] : j.items())
        if (member != "id" && member != "title" && member != "text" && member != "due" && member != "scheduledAt" &&
            member != "smallIcon" && member != "accentColor") {
            error = where + "." + member + ": not a field of a reminder";
            return false;
        }
    if (!need("id", isInt) || !need("title", isText) || !need("text", isText) || !need("due", isInt)) return false;
    for (const char* optionalText : {"smallIcon", "accentColor"})
        if (j.contains(optionalText) && !need(optionalText, isText)) return false;
    if (!within("id", 1, kMaxId) || !within("due", kEarliestDue, kLatestDue)) return false;
    // An absent scheduledAt is accepted and reads as 0 below; a present one must pass the type
    // check before its range is looked at.
    if (j.contains("scheduledAt") && !(need("scheduledAt", isInt) && within("scheduledAt", kEarliestDue, kLatestDue)))
        return false;
    // The range check has capped the id at kMaxId, which fits an int.
    n.id = j["id"].get<int>();
    n.title = j["title"].get<std::string>();
    n.text = j["text"].get<std::string>();
    n.dueUnixSeconds = j["due"].get<int64_t>();
    n.scheduledUnixSeconds = j.value("scheduledAt", int64_t{0});
    n.smallIcon = j.value("smallIcon", std::string{});
    n.accentColor = j.value("accentColor", std::string{});
    return true;
}

}  // namespace

std::optional<std::vector<ScheduledNotification>> Notifications::ReadFile(const fs::path& file, std::string* error) {
    std::vector<ScheduledNotification> out;
    std::error_code ec;
    if (!fs::exists(file, ec)) return out;
    auto fail = [&](std::string why) -> std::optional<std::vector<ScheduledNotification>> {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    };
    if (!fs::is_regular_file(file, ec)) return fail("is not a regular file");
    // file_size returns the largest uintmax_t when it fails, so a file whose size can't be read is
    // refused here as well.
    if (fs::file_size(file, ec) > kMaxFileBytes) return fail("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("can't be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), error, file.string());
}

std::optional<std::vector<ScheduledNotification>> Notifications::Parse(std::string_view text, std::string* error,
                                                                       const std::string& name) {
    std::vector<ScheduledNotification> out;
    auto fail = [&](std::string why) -> std::optional<std::vector<ScheduledNotification>> {
        if (error) *error = name + ": " + why;
        return std::nullopt;
    };
    std::string why;
    size_t byte = 0;
    const std::optional<Json> parsed = DataReader::ParseStrict<Json>(text, why, byte);
    if (!parsed) return fail("not valid JSON: " + why);
    const Json& doc = *parsed;
    if (!doc.is_object()) return fail("not a JSON object");
    for (const auto& [member, value] : doc.items())
        if (member != "version" && member != "notifications") return fail(member + ": not a field of the schedule");
    // A schedule without a version is accepted; one that has it must hold the integer 1, so 2, 1.0
    // and "1" are all refused.
    if (const auto version = doc.find("version");
        version != doc.end() && !(version->is_number_integer() && *version == kFormatVersion))
        return fail("version: expected " + std::to_string(kFormatVersion) + ", found " + version->dump());
    const auto list = doc.find("notifications");
    if (list == doc.end() || !list->is_array()) return fail("notifications: expected an array");
    for (size_t i = 0; i < list->size(); ++i) {
        ScheduledNotification n;
        if (!FromJson((*list)[i], n, why, i)) return fail(why);
        out.push_back(std::move(n));
    }
    // An edited file may list its entries in any order, while the rest of the class needs them by
    // due time. The stable sort leaves reminders due at the same second in file order, which
    // matches how Schedule places them.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.dueUnixSeconds < b.dueUnixSeconds; });
    return out;
}

Notifications::Notifications(fs::path file, DesktopNotifier* notifier)
    : _file(std::move(file)), _notifier(notifier) {
    if (_file.empty()) return;
    std::string error;
    auto loaded = ReadFile(_file, &error);
    if (!loaded) {
        // Kept aside rather than overwritten, so it can still be looked at.
        fs::path aside = _file;
        aside += ".broken";
        std::error_code ec;
        fs::rename(_file, aside, ec);
        Log::Warning("Notifications: {}; starting with no reminder (the file was moved to {})", error, aside.string());
        return;
    }
    // Runs before overdue reminders are dropped, so their ids are not handed out again in this
    // run. The list is sorted by due time, not id, hence the search for the maximum: ids 7 and 3
    // give a next id of 8.
    for (const auto& n : *loaded) _nextId = std::max(_nextId, n.id + 1);  // ids are at most kMaxId
    const int64_t now = Clock::Current().UnixSeconds();
    const size_t before = loaded->size();
    std::erase_if(*loaded, [now](const ScheduledNotification& n) { return n.dueUnixSeconds <= now; });
    _pending = std::move(*loaded);
    // The file is rewritten only when something was dropped; otherwise it already matches the
    // list.
    if (_pending.size() != before) {
        Log::Info("Notifications: dropped {} reminder(s) that fell due while the game was closed", before - _pending.size());
        Save();
    }
}

int Notifications::Schedule(std::string title, std::string text, std::chrono::seconds delay, std::string smallIcon,
                            std::string accentColor) {
    ScheduledNotification n;
    n.id = _nextId++;
    n.title = std::move(title);
    n.text = std::move(text);
    n.scheduledUnixSeconds = Clock::Current().UnixSeconds();
    // A negative delay counts as 0 and a huge one stops at kLatestDue, which Parse would otherwise
    // reject on the next start. The limit is applied to the delay, not the sum, so the addition
    // can't overflow: at 1'700'000'000 the longest delay is 251'702'300'799. The inner max keeps
    // that limit from going negative when the clock is already past kLatestDue.
    n.dueUnixSeconds = n.scheduledUnixSeconds + std::min<int64_t>(std::max<int64_t>(0, delay.count()), std::max<int64_t>(0, kLatestDue - n.scheduledUnixSeconds));
    n.smallIcon = std::move(smallIcon);
    n.accentColor = std::move(accentColor);
    // upper_bound lands behind reminders with the same due time, so ties are shown in the order
    // they were scheduled: 20 added to 10, 20, 30 goes in at index 2.
    const auto at = std::upper_bound(_pending.begin(), _pending.end(), n.dueUnixSeconds,
                                     [](int64_t due, const auto& p) { return due < p.dueUnixSeconds; });
    const int id = n.id;
    _pending.insert(at, std::move(n));
    Save();
    return id;
}

void Notifications::CancelAll() {
    if (_pending.empty()) return;
    _pending.clear();
    Save();
}

bool Notifications::Cancel(int id) {
    // Parse does not refuse repeated ids, so this may remove several reminders at once.
    const size_t removed = std::erase_if(_pending, [id](const auto& n) { return n.id == id; });
    if (removed) Save();
    return removed > 0;
}

int Notifications::ShowDue() {
    if (_pending.empty()) return 0;
    const int64_t now = Clock::Current().UnixSeconds();
    std::vector<ScheduledNotification> due;
    // Due reminders move to a local list before any handler runs, so a handler may call Schedule
    // or Cancel without disturbing the loop below. At time 100, dues of 90, 100 and 130 yield the
    // first two. One that a handler schedules with no delay waits for the next call.
    while (!_pending.empty() && _pending.front().dueUnixSeconds <= now) {
        due.push_back(std::move(_pending.front()));
        _pending.erase(_pending.begin());
    }
    if (due.empty()) return 0;
    Save();  // before showing: a handler that schedules again writes on top of this
    for (const auto& n : due) {
        Log::Info("Notifications: showing \"{}\"", n.title);
        if (_notifier) _notifier->Show(n.title, n.text);
        // Raised even without a notifier, and the returned count includes such reminders too.
        onShown.Raise(n);
    }
    return static_cast<int>(due.size());
}

void Notifications::Save() {
    if (_file.empty()) return;
    Json list = Json::array();
    for (const auto& n : _pending) list.push_back(ToJson(n));
    const Json doc{{"version", kFormatVersion}, {"notifications", std::move(list)}};
    std::error_code ec;
    // A bare file name has no parent path, so there is no folder to create.
    if (_file.has_parent_path()) OwnerOnlyFiles::CreateDirectories(_file.parent_path(), ec);
    std::string error;
    // With the `replace` handler, invalid UTF-8 in a title or text becomes U+FFFD; the default
    // handler would throw from dump. After a failed write _pending is untouched, so the next
    // change tries the whole list again.
    if (!OwnerOnlyFiles::Replace(_file, doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", &error))
        Log::Error("Notifications: {}; the reminder schedule is kept in memory only", error);
}

}  // namespace engine
