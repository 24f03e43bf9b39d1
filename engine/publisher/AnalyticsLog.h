#pragma once
#include <cstdint>
#include <filesystem>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace engine::publisher {

// Appends analytics events to a file as JSON lines, one object per line, each
// flushed as it is written so a crash loses at most the line being written.
// A file that can't be written is reported once; events are then dropped.
// A file that has grown past kRotateBytes is moved to "<file>.1" (replacing
// the one before) when it is opened, so the player's disk is not filled. The
// file is created 0600 and never written through a symlink.
class AnalyticsLog {
public:
    static constexpr std::uintmax_t kRotateBytes = 4u << 20;

    explicit AnalyticsLog(std::filesystem::path file) : _file(std::move(file)) {}
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;
    bool Append(const nlohmann::ordered_json& line);
    const std::filesystem::path& file() const { return _file; }

private:
    std::filesystem::path _file;
    std::FILE* _out = nullptr;
    bool _failed = false;
};

}  // namespace engine::publisher
