/*
 * Opens the file on the first Append and keeps the handle until destruction. A failed open or
 * write sets _failed, and later calls then return false at once. An empty path also returns false,
 * but without an error.
 */
#include "engine/publisher/AnalyticsLog.h"

#include "engine/core/Log.h"
#include "engine/core/OwnerOnlyFiles.h"

namespace engine::publisher {

AnalyticsLog::~AnalyticsLog() {
    if (_out) std::fclose(_out);
}

bool AnalyticsLog::Append(const nlohmann::ordered_json& line) {
    if (_failed || _file.empty()) return false;
    if (!_out) {
        std::error_code ec;
        if (_file.has_parent_path()) OwnerOnlyFiles::CreateDirectories(_file.parent_path(), ec);
        // On a missing file file_size sets ec and returns the largest value, so the !ec test stops
        // a pointless rename. Size is checked at opening alone, so one run can write past the
        // limit.
        if (std::filesystem::file_size(_file, ec) > kRotateBytes && !ec) {
            auto old = _file;
            old += ".1";
            std::filesystem::rename(_file, old, ec);
        }
        _out = OwnerOnlyFiles::Open(_file, "a");
        if (!_out) {
            _failed = true;
            Log::Error("Pellmark: the analytics file {} can't be opened; analytics events are not kept", _file.string());
            return false;
        }
    }
    // Texts the game hands in may hold invalid UTF-8; they are written with
    // replacement characters rather than losing the event.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    if (std::fwrite(text.data(), 1, text.size(), _out) != text.size() || std::fflush(_out) != 0) {
        _failed = true;
        Log::Error("Pellmark: writing to the analytics file {} failed; analytics events are not kept", _file.string());
        return false;
    }
    return true;
}

}  // namespace engine::publisher
