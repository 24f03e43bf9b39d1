#include "game/progression/RandomPlayerName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "support/TestSupport.h"

namespace {

using Korvane::Zintaro::RandomPlayerName;

// True for a text with a CJK ideograph or Japanese kana (U+3040..U+9FFF in UTF-8: lead bytes E3..E9).
bool HasEastAsianCharacters(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0xE3 && c <= 0xE9) return true;
    return false;
}

class BotNameTable : public testing::Test {
protected:
    // The table is read once, at its first use: the data folder must be set before.
    static const std::vector<std::string>& Table() {
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
        return RandomPlayerName::names();
    }
    const std::vector<std::string>& names = Table();
};

TEST_F(BotNameTable, HasTheMakeUpOfACrowdFromManyCountries) {
    ASSERT_EQ(names.size(), 784u);
    std::map<std::string, int> count;
    for (const auto& n : names) ++count[n];
    EXPECT_EQ(count.size(), 572u);

    // The 46 East Asian names repeated in the eighth block (from entry 543 on)
    // come five times each: 230 entries, about 29 % of the draws.
    std::set<std::string> repeated(names.begin() + 542, names.begin() + 742);
    std::vector<std::string> fiveTimes;
    for (const auto& [n, c] : count)
        if (c == 5) fiveTimes.push_back(n);
    EXPECT_EQ(fiveTimes.size(), 46u);
    int eastAsianLatin = 0;
    for (const auto& n : fiveTimes) {
        EXPECT_TRUE(repeated.count(n)) << n;
        eastAsianLatin += !HasEastAsianCharacters(n);
    }
    EXPECT_EQ(eastAsianLatin, 2);  // the last two of the six Chinese names in Latin letters

    // The 16 entries that end the seventh block come again in the eighth.
    const std::vector<std::string> group(names.begin() + 526, names.begin() + 542);
    for (const auto& n : group) EXPECT_EQ(count[n], 2) << n;
    const auto again = std::search(names.begin() + 542, names.begin() + 742, group.begin(), group.end());
    EXPECT_NE(again, names.begin() + 742);

    EXPECT_EQ(count["Player"], 3);
    EXPECT_EQ(count.count("YOU"), 0u);
    for (const auto& n : names) {
        const size_t length = RandomPlayerName::CharacterCount(n);
        EXPECT_GE(length, 2u) << n;
        EXPECT_LE(length, 15u) << n;
    }
    // The Japanese name once typed with a trailing comma is plain in all five copies.
    EXPECT_EQ(count["\u3072\u307E\u308A"], 5);
    EXPECT_EQ(count.count("\u3072\u307E\u308A,"), 0u);
    // The 32 upper-case entries close the first block.
    for (size_t i = 112; i < 144; ++i)
        EXPECT_TRUE(std::none_of(names[i].begin(), names[i].end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            << names[i];
}

TEST_F(BotNameTable, DrawsAreUniformOverTheTableAndRepeatable) {
    engine::Random::InitState(7);
    std::vector<std::string> first;
    std::set<std::string> seen;
    for (int i = 0; i < 784 * 20; ++i) {
        const std::string& n = RandomPlayerName::GetName();
        ASSERT_FALSE(n.empty());
        if (i < 50) first.push_back(n);
        seen.insert(n);
    }
    // With 20 draws per entry every distinct text should have come up.
    EXPECT_EQ(seen.size(), 572u);
    engine::Random::InitState(7);
    for (const auto& n : first) EXPECT_EQ(RandomPlayerName::GetName(), n);
}

struct NameFaultCase {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    const char* fault;
    friend void PrintTo(const NameFaultCase& c, std::ostream* os) { *os << c.name; }
};

class BotNameFaults : public testing::TestWithParam<NameFaultCase> {};

TEST_P(BotNameFaults, NameTheFileAndTheEntry) {
    nlohmann::json doc = {{"names", nlohmann::json::array()}};
    for (int i = 0; i < 784; ++i) doc["names"].push_back("Bot" + std::to_string(i));
    GetParam().spoil(doc);
    engine::DataReader reader("data/names/BotNames.json");
    RandomPlayerName::FromJson(doc, reader);
    ASSERT_FALSE(reader.ok());
    EXPECT_NE(reader.errors().front().find(GetParam().fault), std::string::npos) << reader.errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BotNameFaults,
    testing::Values(
        NameFaultCase{"ThePlayersNick", [](nlohmann::json& d) { d["names"][10] = "YOU"; },
                      "data/names/BotNames.json: names[10]: \"YOU\" is the player's own nick"},
        NameFaultCase{"TooShort", [](nlohmann::json& d) { d["names"][3] = "Z"; },
                      "names[3]: \"Z\" is 1 characters long; expected 2 to 15"},
        NameFaultCase{"TooLong", [](nlohmann::json& d) { d["names"][4] = "ABCDEFGHIJKLMNOP"; },
                      "names[4]: \"ABCDEFGHIJKLMNOP\" is 16 characters long"},
        NameFaultCase{"StrayComma", [](nlohmann::json& d) { d["names"][6] = "\u3072\u307E\u308A,"; },
                      "names[6]: \"\u3072\u307E\u308A,\" carries a stray comma or space"},
        NameFaultCase{"IdeographicComma", [](nlohmann::json& d) { d["names"][7] = "\u3055\u304F\u3089\u3001"; },
                      "carries a stray comma"},
        NameFaultCase{"TrailingSpace", [](nlohmann::json& d) { d["names"][8] = "Bob "; }, "\"Bob \" carries"},
        NameFaultCase{"NotAText", [](nlohmann::json& d) { d["names"][5] = 12; }, "names[5]: expected a text"},
        NameFaultCase{"OneMore", [](nlohmann::json& d) { d["names"].push_back("Extra"); },
                      "names: expected exactly 784 entries, found 785"},
        NameFaultCase{"OneLess", [](nlohmann::json& d) { d["names"].erase(0); },
                      "names: expected at least 784 entries, found 783"}),
    [](const testing::TestParamInfo<NameFaultCase>& info) { return info.param.name; });

TEST(BotNameLength, CountsCharactersNotBytes) {
    EXPECT_EQ(RandomPlayerName::CharacterCount("芷若"), 2u);
    EXPECT_EQ(RandomPlayerName::CharacterCount("Océane"), 6u);
    EXPECT_EQ(RandomPlayerName::CharacterCount("ひまり,"), 4u);
    // Fifteen kana take 45 bytes and are still a name of allowed length.
    std::string kana;
    for (int i = 0; i < 15; ++i) kana += "あ";
    nlohmann::json doc = {{"names", nlohmann::json::array()}};
    for (int i = 0; i < 784; ++i) doc["names"].push_back(kana);
    engine::DataReader reader("names");
    EXPECT_EQ(RandomPlayerName::FromJson(doc, reader).size(), 784u);
    EXPECT_TRUE(reader.ok());
}

}  // namespace
