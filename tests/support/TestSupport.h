#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace zintaro::test {

// The checkout's root and its data/ folder, as configured by CMake.
std::filesystem::path SourceDir();
std::filesystem::path DataDir();

// Whole-file helpers for tests that prepare or inspect files byte for byte.
// Both throw std::runtime_error naming the file when it cannot be used.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// For a test that runs the GL driver: the process then ends without the leak
// check of the address sanitizer, whose tracer can crash while the driver's
// threads end (the test's own result stands).
void SkipExitLeakCheck();
bool ExitLeakCheckSkipped();

}  // namespace zintaro::test
