// The registry of stored keys knows every key the game declares, so that any
// save the game writes can be brought back by an import.
#include <gtest/gtest.h>

#include <regex>

#include "game/common/StoredKeyRules.h"
#include "support/TestSupport.h"

namespace {

using Korvane::Zintaro::StoredKeyLimits;
using Korvane::Zintaro::StoredKeyRules;

// Every key text a declaration in `file` names: the StoredKeys constants
// ({"Name", ...}) and the publisher library's ..._KEY = "Name".
std::vector<std::string> DeclaredKeys(const char* file, const std::regex& declaration) {
    const std::string text = zintaro::test::ReadFileBytes(zintaro::test::SourceDir() / file);
    std::vector<std::string> keys;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1].str());
    return keys;
}

TEST(StoredKeyRules, EveryDeclaredKeyIsInTheRegistry) {
    const StoredKeyRules rules{StoredKeyLimits{}};
    const auto game = DeclaredKeys("game/common/StoredKeys.h",
                                   std::regex(R"(inline constexpr (?:Optional)?(?:Int|Float|Text|IntArray)Key(?:Family)? )"
                                              R"(\w+\{"([^"]+)\")"));
    const auto publisher =
        DeclaredKeys("engine/publisher/Pellmark.h", std::regex(R"(static constexpr const char\* \w+_KEY = "([^"]+)\")"));
    // The scan finds the declarations at all (a changed style would find none).
    EXPECT_GE(game.size(), 25u);
    EXPECT_GE(publisher.size(), 5u);
    for (const auto* keys : {&game, &publisher})
        for (const std::string& key : *keys) {
            // A family's prefix is matched with an id after it.
            const bool family = key.back() == '.' || key.back() == '_';
            EXPECT_TRUE(rules.Known(family ? key + "SomeId" : key)) << key;
        }
}

TEST(StoredKeyRules, AKeyIsCheckedForItsKindBeforeItsValue) {
    StoredKeyLimits limits;
    limits.worlds = 3;
    const StoredKeyRules rules{limits};
    struct Case {
        const char* key;
        engine::StoredValue value;
        const char* why;  // empty: accepted
    };
    const Case cases[] = {
        {"_currentWorldIndex", int32_t{2}, ""},
        {"_currentWorldIndex", int32_t{3}, "3 is outside 0..2 (there are 3 worlds)"},
        {"_currentWorldIndex", std::string("2"), "expected int, found string"},
        {"audioVolume", int32_t{1}, "expected float, found int"},
        {"PlayerInventory.", int32_t{1}, "not a key the game keeps"},  // a prefix alone names no item
        {"PlayerName", std::string(StoredKeyRules::MAX_TEXT_BYTES + 1, 'x'), "longer than"},
        {"InterfaceScale", int32_t{175}, ""},
        {"InterfaceScale", int32_t{130}, "130 is not a step of 25 from 100"},
        {"InterfaceScale", int32_t{225}, "225 is outside 100..200"},
        {"ReducedMotion", int32_t{2}, "2 is outside 0..1"},
        {"WindowX", int32_t{-1920}, ""},  // left of the first display
        {"WindowWidth", int32_t{540}, ""},
        {"WindowWidth", int32_t{10}, "10 is outside 64..16384"},
        {"WindowFullscreen", int32_t{1}, ""},
    };
    for (const Case& c : cases) {
        const std::string why = rules.Check(c.key, c.value);
        if (std::string_view(c.why).empty()) EXPECT_EQ(why, "") << c.key;
        else EXPECT_NE(why.find(c.why), std::string::npos) << c.key << ": " << why;
    }
}

}  // namespace
