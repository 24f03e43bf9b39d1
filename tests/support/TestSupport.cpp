/*
 * Gives tests their build-time paths, binary file access and a process-wide flag that main reads
 * after the run.
 */
#include "support/TestSupport.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zintaro::test {

std::filesystem::path SourceDir() { return ZINTARO_SOURCE_DIR; }

std::filesystem::path DataDir() { return ZINTARO_TEST_DATA_DIR; }

std::string ReadFileBytes(const std::filesystem::path& path) {
    // Binary mode keeps line endings as stored; an empty file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, since writing to a failed stream leaves it failed.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {
// Never reset, so one test's request holds for the whole process.
bool g_skipExitLeakCheck = false;
}

void SkipExitLeakCheck() { g_skipExitLeakCheck = true; }
bool ExitLeakCheckSkipped() { return g_skipExitLeakCheck; }

}  // namespace zintaro::test
