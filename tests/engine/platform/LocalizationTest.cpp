/*
 * Checks how Localization turns locale names and environment variables into language codes,
 * matches codes to the languages it has, and looks up and formats texts. The environment tests
 * pass in a reader over a map, so the machine's own settings play no part. Later tests fill tables
 * with AddLanguage or load JSON files from a temporary directory, and count log messages through
 * LogCapture. The game's own tables are loaded last and compared with English, term by term.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/platform/Localization.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

struct LocaleCase {
    const char* locale;
    const char* language;
};
class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, ALocaleNamesALanguageAndRegionOrNone) {
    // The encoding after the dot and the modifier after the @ are dropped, and the underscore
    // becomes a hyphen: "de_DE@euro" gives "de-DE". "C" and "POSIX" name no language, with or
    // without an encoding.
    EXPECT_EQ(Localization::LanguageFromLocale(GetParam().locale), GetParam().language);
}
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         ::testing::Values(LocaleCase{"fr_FR.UTF-8", "fr-FR"}, LocaleCase{"de_DE@euro", "de-DE"},
                                           LocaleCase{"pt_BR.utf8", "pt-BR"}, LocaleCase{"ja", "ja"},
                                           LocaleCase{"zh_CN.GB18030", "zh-CN"}, LocaleCase{"C", ""},
                                           LocaleCase{"C.UTF-8", ""}, LocaleCase{"POSIX", ""}, LocaleCase{"", ""}));

struct EnvCase {
    std::map<std::string, std::string> env;
    const char* device;
};
class DeviceLanguageTest : public ::testing::TestWithParam<EnvCase> {};

// LC_ALL goes before LC_MESSAGES, and that before LANG. A variable that is set but empty is passed
// over, as in the case where LC_ALL is empty and LC_MESSAGES gives "de-DE".
TEST_P(DeviceLanguageTest, TheFirstVariableSetDecides) {
    const auto& env = GetParam().env;
    // Takes the place of getenv: null for a name that is not set, its text otherwise. The pointer
    // leads into the parameter's own map, so it stays valid during the call.
    const auto reader = [&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(Localization::DeviceLanguage(reader), GetParam().device);
}
INSTANTIATE_TEST_SUITE_P(
    Environments, DeviceLanguageTest,
    ::testing::Values(EnvCase{{{"LANG", "es_ES.UTF-8"}}, "es-ES"},
                      EnvCase{{{"LC_ALL", "it_IT.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, "it-IT"},
                      EnvCase{{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, "de-DE"},
                      EnvCase{{{"LC_ALL", "C"}, {"LANG", "fr_FR"}}, ""},  // C overrides: no language chosen
                      EnvCase{{}, ""}));

// LANGUAGE is a list split at colons, and an empty entry such as the one in "zh_TW::pt_BR" is
// skipped. The locale's own language comes last, after the listed ones.
TEST(DeviceLanguages, LanguageListsTheChoicesBeforeTheLocale) {
    const struct {
        std::map<std::string, std::string> env;
        std::vector<std::string> languages;
    } cases[] = {
        {{{"LANGUAGE", "de:fr"}, {"LANG", "en_US.UTF-8"}}, {"de", "fr", "en-US"}},
        {{{"LANGUAGE", "zh_TW::pt_BR"}, {"LANG", "ja_JP"}}, {"zh-TW", "pt-BR", "ja-JP"}},
        {{{"LANGUAGE", "de:fr"}, {"LANG", "C"}}, {}},  // no locale chosen: gettext ignores the list too
        {{{"LANG", "es_ES"}}, {"es-ES"}},
    };
    for (const auto& c : cases) {
        const auto reader = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(Localization::DeviceLanguages(reader), c.languages);
    }
}

// The region decides the script: CN and SG read simplified Chinese, TW and HK traditional. With
// only "zh" on offer, a traditional reader gets no match, leaving the caller free to try another
// language.
TEST(LanguageMatch, TraditionalChineseIsNotServedTheSimplifiedTexts) {
    Localization loc;
    loc.AddLanguage({"en", "English", true}, {});
    loc.AddLanguage({"zh", "中文", true}, {});
    const struct {
        const char* asked;
        std::optional<std::string> match;
    } cases[] = {{"zh", "zh"}, {"zh-CN", "zh"}, {"zh-SG", "zh"}, {"zh-TW", std::nullopt},
                 {"zh-HK", std::nullopt}, {"zh-Hant-TW", std::nullopt}, {"zh-Hans", "zh"}};
    for (const auto& c : cases) EXPECT_EQ(loc.MatchEnabled(c.asked), c.match) << c.asked;
    loc.AddLanguage({"zh-TW", "繁體中文", true}, {});
    // Before the zh-TW table was added, the same request had no match. The code comes back in
    // lower case, whatever case it was registered in.
    EXPECT_EQ(loc.MatchEnabled("zh-HK"), "zh-tw") << "a traditional table serves every traditional region";
}

class LocalizationTableTest : public ::testing::Test {
protected:
    // Each language is there for a reason: French lacks _ONLY_EN and so must fall back, Korean is
    // disabled, and Portuguese is known only with a region.
    void SetUp() override {
        loc.AddLanguage({"en", "English", true}, {{"_HELLO", "Hello"}, {"_ONLY_EN", "English only"}});
        loc.AddLanguage({"fr", "Français", true}, {{"_HELLO", "Bonjour"}});
        loc.AddLanguage({"ko", "한국어", false}, {{"_HELLO", "안녕하세요"}});
        loc.AddLanguage({"pt-BR", "Português", true}, {{"_HELLO", "Olá"}});
    }
    Localization loc;
};

TEST_F(LocalizationTableTest, MatchingIgnoresTheRegionAndCaseButNotDisabledLanguages) {
    struct Case {
        const char* asked;
        std::optional<std::string> matched;
    };
    // The region is ignored on both sides: "fr-CA" finds plain "fr", and "pt_PT" finds "pt-BR".
    // Underscores and hyphens count the same, so "FR_fr" matches too.
    for (const Case& c : {Case{"fr", "fr"}, Case{"fr-CA", "fr"}, Case{"FR_fr", "fr"}, Case{"pt", "pt-br"},
                          Case{"pt_PT", "pt-br"}, Case{"pt-BR", "pt-br"}, Case{"ko", std::nullopt},
                          Case{"de-DE", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(loc.MatchEnabled(c.asked), c.matched) << c.asked;
    }
    EXPECT_EQ(loc.EnabledLanguages(), (std::vector<std::string>{"en", "fr", "pt-br"}));
}

TEST_F(LocalizationTableTest, AMissingTermFallsBackToEnglishThenToTheKeyAndIsLoggedOnce) {
    ASSERT_TRUE(loc.SetCurrentLanguage("fr"));
    // Made after the language is set, so only what the lookups log is counted.
    zintaro::test::LogCapture log;
    EXPECT_EQ(loc.GetText("_HELLO"), "Bonjour");
    EXPECT_EQ(loc.GetText("_ONLY_EN"), "English only");
    EXPECT_EQ(loc.GetText("_ONLY_EN"), "English only");
    EXPECT_EQ(loc.GetText("_NOWHERE"), "_NOWHERE");
    EXPECT_EQ(loc.GetText("_NOWHERE"), "_NOWHERE");
    // The message names the languages searched in vain: only French for a term English has, both
    // for one found nowhere. Each was asked for twice but is logged once.
    EXPECT_EQ(log.Warnings("\"_ONLY_EN\" in fr"), 1);
    EXPECT_EQ(log.Warnings("\"_NOWHERE\" in fr or en"), 1);
}

TEST_F(LocalizationTableTest, OnlyAnEnabledLanguageBecomesCurrentAndAChangeIsAnnounced) {
    std::vector<std::string> changes;
    // A lambda with a capture can't become a plain function pointer, so the handler reaches the
    // local vector through this static. It is set again on each run, since a static keeps its old
    // value.
    static std::vector<std::string>* sink = nullptr;
    sink = &changes;
    // The unary plus turns the lambda into a function pointer, so Subscribe and Unsubscribe below
    // are given the same value.
    auto onChange = +[](const std::string& code) { sink->push_back(code); };
    Localization::onLanguageChanged.Subscribe(onChange);
    // A refused language must not be announced either: the list at the end holds just the one
    // change to French.
    EXPECT_FALSE(loc.SetCurrentLanguage("ko"));
    EXPECT_TRUE(loc.SetCurrentLanguage("fr"));
    EXPECT_TRUE(loc.SetCurrentLanguage("fr"));  // no change, no announcement
    EXPECT_EQ(loc.CurrentLanguage(), "fr");
    // The event is static and outlives this test. A handler left on it would later write through
    // sink into a vector that is gone.
    Localization::onLanguageChanged.Unsubscribe(onChange);
    EXPECT_EQ(changes, std::vector<std::string>{"fr"});
}

TEST(LocalizationFormatTest, PlaceholdersAreReplacedByPosition) {
    EXPECT_EQ(Localization::Format("{0} won!", {"Banana"}), "Banana won!");
    EXPECT_EQ(Localization::Format("STAGE\n{0}/{1}", {"2", "7"}), "STAGE\n2/7");
    // A position may be used out of order and more than once: {1} is "b" both times.
    EXPECT_EQ(Localization::Format("{1} {0} {1}", {"a", "b"}), "b a b");
    EXPECT_EQ(Localization::Format("{2} {x} {} {", {"a"}), "{2} {x} {} {");  // unknown ones stay
}

TEST(LocalizationLoadTest, FaultyFilesNameTheFileAndField) {
    zintaro::test::TempDir dir("localization");
    // The French entry has no name on purpose; the language must still be offered at the end.
    zintaro::test::WriteFileBytes(dir / "languages.json",
                                  R"({"fallback":"en","languages":[{"code":"en","name":"English"},{"code":"fr"}]})");
    zintaro::test::WriteFileBytes(dir / "en.json", R"({"terms":{"_A":"A","_B":7}})");
    zintaro::test::WriteFileBytes(dir / "fr.json", "not json");
    zintaro::test::LogCapture log;
    Localization loc;
    // Faults inside one language's file don't fail the load. The English table keeps _A and loses
    // only _B, and French stays enabled although its file can't be read at all.
    ASSERT_TRUE(loc.Load(dir.path()));
    EXPECT_EQ(log.Errors("en.json: terms._B: expected a text"), 1);
    EXPECT_EQ(log.Errors("fr.json"), 1);
    EXPECT_EQ(loc.GetText("_A"), "A");
    EXPECT_EQ(loc.EnabledLanguages(), (std::vector<std::string>{"en", "fr"}));

    // A fault in the language list itself is different: without a code there is nothing to file
    // the texts under, so Load fails.
    zintaro::test::WriteFileBytes(dir / "languages.json", R"({"languages":[{"name":"no code"}]})");
    // Drops the messages of the first load, so the count below belongs to the second.
    log.Clear();
    Localization broken;
    EXPECT_FALSE(broken.Load(dir.path()));
    EXPECT_EQ(log.Errors("languages.json: languages[0].code"), 1);
}

// The game's own tables: every language offered has every English term, with
// the same placeholders, so no screen ever falls back in the middle of a sentence.
TEST(GameTranslationsTest, EveryLanguageHasEveryTermWithTheSamePlaceholders) {
    Localization loc;
    ASSERT_TRUE(loc.Load(zintaro::test::DataDir() / "localization"));
    const auto* english = loc.TableOf("en");
    ASSERT_NE(english, nullptr);
    const std::regex placeholder(R"(\{\d+\})");
    // Collects the placeholders as a multiset: a translation may put {1} before {0}, but leaving
    // one out or using it twice more than English does is a difference.
    auto placeholders = [&](const std::string& text) {
        std::multiset<std::string> out;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
            out.insert(it->str());
        return out;
    };
    for (const char* code : {"en", "fr", "de", "es", "it", "pt", "ja", "zh"}) {
        ASSERT_TRUE(loc.MatchEnabled(code)) << code << " is not offered";
        const auto* table = loc.TableOf(code);
        ASSERT_NE(table, nullptr) << code;
        for (const auto& [key, text] : *english) {
            const auto it = table->find(key);
            // Has to stop the test here, as the lines below read through the iterator.
            ASSERT_NE(it, table->end()) << code << " has no " << key;
            EXPECT_FALSE(it->second.empty()) << code << " " << key;
            EXPECT_EQ(placeholders(it->second), placeholders(text)) << code << " " << key;
        }
        // Every English key has been found in this table by now, so equal sizes mean that it holds
        // no others.
        EXPECT_EQ(table->size(), english->size()) << code << " has terms English lacks";
    }
    // The loop above takes English as its measure and would not notice a term missing from every
    // language, so these are asked for by name.
    for (const char* term : {"_TRY_AGAIN_LATER", "_NOT_ENOUGH_GEMS", "_ITEM_UNLOCKED", "_ACHIEVEMENT_UNLOCKED",
                             "_SELECTED", "_PLAYER_X_WON"})
        EXPECT_TRUE(loc.HasText("en", term)) << term;
}

}  // namespace
