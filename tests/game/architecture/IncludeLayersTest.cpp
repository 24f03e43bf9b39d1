// The game's folders are layers: a folder includes only itself and the folders
// below it in `game_layers` (game/CMakeLists.txt), so their libraries link
// without a cycle. This reads the sources and fails on any include against
// that order, and on any cycle in the folders' include graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Source {
    std::string path;  // relative to game/, with '/'
    std::string text;
};

// `set(game_layers a b c)` in the game's CMake file, bottom first.
std::vector<std::string> DeclaredLayers(const std::string& cmake) {
    std::smatch m;
    if (!std::regex_search(cmake, m, std::regex(R"(set\s*\(\s*game_layers\s+([^)]*)\))"))) return {};
    std::istringstream words(m[1].str());
    std::vector<std::string> layers;
    for (std::string w; words >> w;) layers.push_back(w);
    return layers;
}

// The layer a path under game/ belongs to: the longest declared folder it lies in.
std::optional<std::string> LayerOf(const std::string& path, const std::vector<std::string>& layers) {
    std::optional<std::string> best;
    for (const std::string& layer : layers)
        if (path.rfind(layer + "/", 0) == 0 && (!best || layer.size() > best->size())) best = layer;
    return best;
}

struct Include {
    std::string from, to;  // layers
    std::string where;     // "file:line: text"
};

// Every include of a game header that crosses from one layer to another; a
// file outside every layer, or an include of one, is a fault of its own.
std::vector<Include> CrossIncludes(const std::vector<Source>& sources, const std::vector<std::string>& layers,
                                   std::vector<std::string>& faults) {
    static const std::regex kGameInclude(R"re(^\s*#\s*include\s*"game/([^"]+)")re");
    std::vector<Include> out;
    for (const Source& s : sources) {
        const auto from = LayerOf(s.path, layers);
        if (!from) {
            faults.push_back(s.path + " lies in no folder of game_layers");
            continue;
        }
        std::istringstream in(s.text);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, kGameInclude)) continue;
            const std::string where = s.path + ":" + std::to_string(n) + ": " + line;
            const auto to = LayerOf(m[1].str(), layers);
            if (!to) {
                faults.push_back(where + " (a folder not in game_layers)");
            } else if (*to != *from) {
                out.push_back({*from, *to, where});
            }
        }
    }
    return out;
}

// The includes that go up the declared order.
std::vector<std::string> UpwardIncludes(const std::vector<Include>& includes, const std::vector<std::string>& layers) {
    auto rank = [&](const std::string& l) { return std::find(layers.begin(), layers.end(), l) - layers.begin(); };
    std::vector<std::string> out;
    for (const Include& i : includes)
        if (rank(i.to) > rank(i.from)) out.push_back(i.where + "  (" + i.from + " is below " + i.to + ")");
    return out;
}

// A cycle of the folders' include graph as "a -> b -> a", with an include for
// each step; empty when the graph has none.
std::vector<std::string> FindCycle(const std::vector<Include>& includes) {
    std::map<std::string, std::map<std::string, std::string>> edges;  // from -> to -> an include
    for (const Include& i : includes) edges[i.from].emplace(i.to, i.where);
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        for (const auto& [next, where] : edges[node]) {
            if (state[next] == 1) {
                auto start = std::find(path.begin(), path.end(), next);
                std::string chain;
                for (auto it = start; it != path.end(); ++it) chain += *it + " -> ";
                cycle.push_back(chain + next);
                for (auto it = start; it != path.end(); ++it) {
                    const std::string& to = (it + 1 == path.end()) ? next : *(it + 1);
                    cycle.push_back("  " + edges[*it][to]);
                }
                return true;
            }
            if (state[next] == 0 && visit(next)) return true;
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    std::vector<std::string> nodes;
    for (const auto& [from, _] : edges) nodes.push_back(from);
    for (const std::string& n : nodes)
        if (state[n] == 0 && visit(n)) break;
    return cycle;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<std::string> kLayers = {"common", "match", "levels", "ui/framework", "ui/screens"};

TEST(IncludeLayersTest, TheRuleFindsUpwardIncludesCyclesAndStrayFolders) {
    struct Case {
        const char* name;
        std::vector<Source> sources;
        int upward;
        bool cycle;
        int faults;
    };
    const Case cases[] = {
        {"down and within layers",
         {{"match/Ball.cpp", "#include \"game/common/X.h\"\n#include \"game/match/Ball.h\"\n"},
          {"ui/screens/Shop.cpp", "#include \"game/ui/framework/View.h\"\n#include \"game/levels/L.h\"\n"}},
         0, false, 0},
        {"one back-include makes a cycle",
         {{"match/Ball.cpp", "#include \"game/levels/LevelManager.h\"\n"},
          {"levels/LevelManager.cpp", "  #  include \"game/match/Ball.h\"\n"}},
         1, true, 0},
        {"a nested layer is its own layer",
         {{"ui/framework/View.cpp", "#include \"game/ui/screens/Shop.h\"\n"}}, 1, false, 0},
        {"commented-out includes do not count",
         {{"common/A.h", "// #include \"game/match/Ball.h\"\n"}}, 0, false, 0},
        {"files and includes outside every layer are faults",
         {{"extras/A.cpp", "#include \"game/match/Ball.h\"\n"}, {"match/B.cpp", "#include \"game/extras/A.h\"\n"}},
         0, false, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> faults;
        const auto includes = CrossIncludes(c.sources, kLayers, faults);
        EXPECT_EQ(static_cast<int>(UpwardIncludes(includes, kLayers).size()), c.upward) << c.name;
        EXPECT_EQ(!FindCycle(includes).empty(), c.cycle) << c.name;
        EXPECT_EQ(static_cast<int>(faults.size()), c.faults) << c.name << "\n" << Lines(faults);
    }
    EXPECT_EQ(DeclaredLayers("x\nset(game_layers common  match\n  levels)\n"),
              (std::vector<std::string>{"common", "match", "levels"}));
}

TEST(IncludeLayersTest, TheGameFoldersIncludeOnlyDownwardAndWithoutACycle) {
    const fs::path game = fs::path(ZINTARO_SOURCE_DIR) / "game";
    const auto layers = DeclaredLayers(ReadFile(game / "CMakeLists.txt"));
    ASSERT_FALSE(layers.empty()) << "game/CMakeLists.txt declares no game_layers";
    std::vector<Source> sources;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) continue;
        sources.push_back({fs::relative(entry.path(), game).generic_string(), ReadFile(entry.path())});
    }
    ASSERT_FALSE(sources.empty());
    std::vector<std::string> faults;
    const auto includes = CrossIncludes(sources, layers, faults);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
    const auto upward = UpwardIncludes(includes, layers);
    EXPECT_TRUE(upward.empty()) << "includes against the order of game_layers:\n" << Lines(upward);
    const auto cycle = FindCycle(includes);
    EXPECT_TRUE(cycle.empty()) << "the game folders include each other in a cycle:\n" << Lines(cycle);
}

}  // namespace
