// The game and the engine core are written against engine interfaces only: no
// file under game/ or engine/core/ may include a backend library's header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Searches sources line by line for includes of backend libraries and fails when it finds one. The
// first test tries the pattern on sample lines, so that an empty result from the second, which
// scans the real folders, means something. Both share this one pattern; its leading anchor lets
// just blanks stand before the hash.
const std::regex kBackendInclude(
    R"re(^\s*#\s*include\s*[<"](SDL2?/|SDL[_.]|GL/|epoxy/|btBullet|Bullet|BulletCollision/|BulletDynamics/|LinearMath/|AL/|al\.h|alc\.h|sqlite3|curl/|stb_)[^>"]*[>"])re");

// Walks the whole tree and returns one "path:line: text" entry per match, counting lines from 1. A
// root that doesn't exist makes the iterator throw, so a wrong path can't pass as an empty list.
std::vector<std::string> Offenders(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp" && ext != ".hpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            if (std::regex_search(line, kBackendInclude))
                out.push_back(entry.path().string() + ":" + std::to_string(n) + ": " + line);
        }
    }
    return out;
}

TEST(ArchitectureTest, TheRuleItselfRecognisesBackendIncludes) {
    for (const char* line : {"#include <SDL2/SDL.h>", "#include <SDL.h>", "#include <epoxy/gl.h>",
                             "#include <btBulletDynamicsCommon.h>", "#include <AL/al.h>", "#include <sqlite3.h>",
                             "#  include \"curl/curl.h\""})
        EXPECT_TRUE(std::regex_search(std::string(line), kBackendInclude)) << line;
    // The last sample names a backend header but starts with slashes, so the anchored pattern
    // doesn't match it.
    for (const char* line : {"#include \"engine/core/World.h\"", "#include <string>", "// #include <SDL.h> later"})
        EXPECT_FALSE(std::regex_search(std::string(line), kBackendInclude)) << line;
}

TEST(ArchitectureTest, GameAndEngineCoreIncludeNoBackendHeader) {
    const fs::path source(ZINTARO_SOURCE_DIR);
    for (const char* dir : {"game", "engine/core"}) {
        const auto bad = Offenders(source / dir);
        EXPECT_TRUE(bad.empty()) << dir << " includes backend headers:\n"
                                 << (bad.empty() ? "" : bad.front());
    }
}

}  // namespace
