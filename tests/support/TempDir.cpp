/*
 * mkdtemp both picks the unique name and creates the directory, writing that name over the X's in
 * pattern.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zintaro::test {

TempDir::TempDir(std::string_view label) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("zintaro-" + std::string(label) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory from " + pattern);
    _path = pattern;
}

TempDir::~TempDir() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

}  // namespace zintaro::test
