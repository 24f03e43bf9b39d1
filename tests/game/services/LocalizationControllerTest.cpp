/*
 * Checks how the controller picks a language on its first frame, switches it on request and
 * records it in the preferences. Each fixture test gets a fresh in-memory store and can use five
 * small tables. StartController hands those tables over and runs one frame, so anything the choice
 * depends on must be stored before that call. The parameterised cases vary the stored code, the
 * automatic selection and the device's language. The last test hands over no tables and reads the
 * game's own data instead.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Localization.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/LocalizationController.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace Korvane::Zintaro;

namespace {

class LocalizationControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // The preferences are reached through static calls, so a new store per test keeps one
        // test's saved language from deciding the next one's.
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        // A language the game no longer offers first, so "the first enabled
        // language" is not simply the first listed, nor the English fallback.
        loc.AddLanguage({"ko", "한국어", false}, {{"_CONTINUE", "계속"}});
        // First enabled entry in the list, which is why the fallback cases expect "it".
        loc.AddLanguage({"it", "Italiano", true}, {{"_CONTINUE", "CONTINUA"}});
        loc.AddLanguage({"en", "English", true}, {{"_CONTINUE", "CONTINUE"}});
        loc.AddLanguage({"fr", "Français", true}, {{"_CONTINUE", "CONTINUER"}});
        loc.AddLanguage({"ja", "日本語", true}, {{"_CONTINUE", "続ける"}});
    }
    // Builds the controller as a scene would and lets it start.
    LocalizationController* StartController(bool autoSelect, std::string device) {
        auto* c = GameObject::Create("Localization")->AddComponent<LocalizationController>();
        c->localization = &loc;
        c->autoSelectLanguage = autoSelect;
        // Captures the string by value because the controller keeps the function after this
        // parameter has gone.
        c->deviceLanguage = [device] { return device; };
        runtime.Frame(1.0f / 60.0f);
        return c;
    }

    // Declared before the world so that it is destroyed after it: controllers living in the world
    // hold a plain pointer to these tables.
    Localization loc;
    World world;
    Runtime runtime{world};
};

// One row of the start-up table. An empty `stored` means the key is never written, which differs
// from storing an unknown code; an empty `device` string stands for a device that reports no
// language.
struct StartCase {
    const char* name;
    std::optional<std::string> stored;
    bool autoSelect;
    const char* device;
    const char* chosen;
    bool storedAfter = true;  // false: the system's language, followed and not stored
};
// GoogleTest finds this by its name and prints the case's name instead of the struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
class LanguageAtStartTest : public LocalizationControllerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LanguageAtStartTest, TheLanguageIsChosenOnceAndStoredUnlessTheSystemsIsFollowed) {
    const auto& c = GetParam();
    // Has to come before StartController, whose single frame already makes the choice.
    if (c.stored) PlayerPrefs::SetString("CURRENT_SELECTED_LANGUAGE", *c.stored);
    auto* controller = StartController(c.autoSelect, c.device);
    EXPECT_EQ(controller->currentLanguage, c.chosen);
    EXPECT_EQ(loc.CurrentLanguage(), c.chosen);
    // The store ends up with the code that was chosen, not the one it held: "fr-CA" is replaced by
    // "fr", and "ko" by "it".
    if (c.storedAfter) EXPECT_EQ(PlayerPrefs::GetString("CURRENT_SELECTED_LANGUAGE"), c.chosen);
    else EXPECT_FALSE(PlayerPrefs::HasKey("CURRENT_SELECTED_LANGUAGE"));
}

// The rows that expect nothing stored are those with no saved code and automatic selection on,
// even when the device's language is not offered: "ko-KR" runs in "it" but leaves the key absent.
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageAtStartTest,
    ::testing::Values(
        StartCase{"StoredChoiceWinsOverTheDevice", "fr", true, "ja-JP", "fr"},
        StartCase{"StoredChoiceIgnoresItsRegion", "fr-CA", true, "ja-JP", "fr"},
        StartCase{"StoredLanguageNoLongerOfferedFallsBackToTheFirstEnabled", "ko", true, "ja-JP", "it"},
        StartCase{"StoredLanguageUnknownFallsBackToTheFirstEnabled", "xx", false, "", "it"},
        StartCase{"FirstStartTakesTheDeviceLanguageIgnoringItsRegion", std::nullopt, true, "ja-JP", "ja", false},
        StartCase{"FirstStartWithAutomaticSelectionOffIgnoresTheDevice", std::nullopt, false, "ja-JP", "it"},
        StartCase{"FirstStartOnAnUnofferedDeviceLanguageTakesTheFirstEnabled", std::nullopt, true, "ko-KR", "it", false},
        StartCase{"FirstStartWithoutADeviceLanguageTakesTheFirstEnabled", std::nullopt, true, "", "it", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationControllerTest, TheSettingsLanguageButtonsSwitchEveryTextAndStoreTheChoice) {
    auto* controller = StartController(true, "en-GB");
    EXPECT_EQ(LocalizationController::Translate("_CONTINUE"), "CONTINUE");
    controller->SelectLanguageOrDefault("ja");
    EXPECT_EQ(LocalizationController::Translate("_CONTINUE"), "続ける");
    EXPECT_EQ(PlayerPrefs::GetString("CURRENT_SELECTED_LANGUAGE"), "ja");
    // "ko" has a table but is disabled, so the request lands on the first enabled language, and
    // that fallback overwrites the stored "ja".
    controller->SelectLanguageOrDefault("ko");  // not offered
    EXPECT_EQ(controller->currentLanguage, "it");
    EXPECT_EQ(PlayerPrefs::GetString("CURRENT_SELECTED_LANGUAGE"), "it");
}

TEST_F(LocalizationControllerTest, WithoutAServiceHandedInTheGamesOwnTablesAreLoaded) {
    // The resource root is shared by the whole process, so it is put back at the end. The checks
    // in between are EXPECTs, which let the test go on to that last line after a failure.
    const std::string previousRoot = Resources::Root();
    Resources::SetRoot(zintaro::test::DataDir().string());
    auto* c = GameObject::Create("Localization")->AddComponent<LocalizationController>();
    // Keeps the result independent of the language of the machine running the test.
    c->autoSelectLanguage = false;
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(c->currentLanguage, "en");  // the first language of data/localization
    // The region is dropped here too: "de-AT" selects "de".
    c->SelectLanguageOrDefault("de-AT");
    EXPECT_EQ(c->currentLanguage, "de");
    EXPECT_EQ(c->GetText("_NOT_ENOUGH_GEMS"), "Nicht genug Edelsteine!");
    Resources::SetRoot(previousRoot);
}

}  // namespace
