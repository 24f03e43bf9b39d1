#pragma once
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace engine::publisher {

// Appends analytics events to a file as JSON lines, one object per line, each
// flushed as it is written so a crash loses at most the line being written.
// A file that can't be written is reported once; events are then dropped.
class AnalyticsLog {
public:
    explicit AnalyticsLog(std::filesystem::path file) : _file(std::move(file)) {}
    bool Append(const nlohmann::ordered_json& line);
    const std::filesystem::path& file() const { return _file; }

private:
    std::filesystem::path _file;
    std::ofstream _out;
    bool _failed = false;
};

}  // namespace engine::publisher
