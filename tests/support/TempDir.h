#pragma once
#include <filesystem>
#include <string_view>

namespace zintaro::test {

// A fresh directory under the system's temporary folder, removed with all its
// contents when the object goes.
class TempDir {
public:
    explicit TempDir(std::string_view label = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(std::string_view name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

}  // namespace zintaro::test
