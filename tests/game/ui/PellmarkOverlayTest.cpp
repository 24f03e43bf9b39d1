/*
 * Shows the publisher's screens through a real PellmarkOverlayView and checks the game objects,
 * texts and callbacks that come of it. A test hands the view to Pellmark::Initialize, asks
 * Pellmark for a screen, steps frames, then finds objects by their path under PellmarkCanvas and
 * presses their buttons. Time, the preferences, the resource root and Pellmark itself are shared
 * by the whole process, so the tests set them up before use. Pellmark has to be shut down before
 * the view it was given is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/UiSystem.h"
#include "engine/platform/Localization.h"
#include "game/services/LocalizationController.h"
#include "game/ui/framework/PellmarkOverlayView.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>

using namespace engine;
using engine::publisher::Pellmark;

namespace {

class PellmarkOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Screen::width = 540;
        Screen::height = 960;
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
        auto* texts = GameObject::Create("Localization")->AddComponent<Korvane::Zintaro::LocalizationController>();
        texts->autoSelectLanguage = false;  // English, the first language
        publisher::PellmarkSettings settings;
        // Two seconds fits the frame counts used below: after 2 frames the countdown still reads
        // 2, and 150 frames run past the end.
        settings.rewardedVideo.durationSeconds = 2.0f;
        Pellmark::Initialize(settings, dir.path(), &view);
    }
    void TearDown() override {
        // Pellmark was given a pointer to the view. The fixture's members are destroyed after
        // TearDown, so the view still exists when Pellmark lets go here.
        Pellmark::Shutdown();
        Resources::SetRoot("data");
        Time::Reset();
    }
    // Steps the runtime and Pellmark by the same sixtieth of a second. Pellmark needs its own
    // Update call, so stepping the runtime alone would leave the two out of step.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime.Frame(1.0f / 60.0f);
            Pellmark::Update(1.0f / 60.0f);
        }
    }
    // Looks the button up afresh on each call, giving null when the overlay is not there.
    Button* CloseButton() {
        GameObject* go = GameObject::Find("PellmarkCanvas/AdOverlay/ButtonClose");
        return go ? go->GetComponent<Button>() : nullptr;
    }
    zintaro::test::TempDir dir;
    World world;
    Runtime runtime{world};
    Korvane::Zintaro::PellmarkOverlayView view;
};

TEST_F(PellmarkOverlayTest, TheVideoOverlayCountsDownAndItsCloseButtonEndsItWithoutAReward) {
    // Keeps one entry per callback, so a second call would show up as an extra element.
    std::vector<bool> results;
    Pellmark::ShowRewardedVideo([&](bool rewarded) { results.push_back(rewarded); }, "DoubleGems");
    // After 2 frames about 1.97 s of the 2 s remain, and the label is still expected to read 2:
    // the remaining time is not cut down to 1.
    Frames(2);
    ASSERT_NE(CloseButton(), nullptr);
    const auto* countdown = GameObject::Find("PellmarkCanvas/AdOverlay/Countdown")->GetComponent<Text>();
    EXPECT_EQ(countdown->text, "Reward in 2 s");
    // The backdrop takes every touch: nothing of the game below gets it.
    Graphic* hit = UiSystem::Raycast({10, 10});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject()->name(), "Backdrop");
    // A rewarded video may be closed at any time; early, it forfeits the reward.
    EXPECT_TRUE(UiSystem::PressButtonAt("PellmarkCanvas/AdOverlay/ButtonClose"));
    // The result and the removal are checked two frames after the press, so neither has to happen
    // inside the press itself.
    Frames(2);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(GameObject::Find("PellmarkCanvas/AdOverlay"), nullptr);
}

TEST_F(PellmarkOverlayTest, AVideoWatchedToTheEndRewardsOnceAndTheOverlayGoes) {
    std::vector<bool> results;
    Pellmark::ShowRewardedVideo([&](bool rewarded) { results.push_back(rewarded); }, "SkipLevel");
    // Runs half a second past the 2 s video, so a second reward after the end would be recorded
    // too.
    Frames(150);  // 2.5 s
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(GameObject::Find("PellmarkCanvas/AdOverlay"), nullptr);
}

TEST_F(PellmarkOverlayTest, TheConsentScreenTogglesAndSaves) {
    bool closed = false;
    Pellmark::ShowGDPRSettings([&] { closed = true; });
    Frames(2);
    // The starting consent is read, not assumed, so the test holds whichever way the switch
    // begins.
    const bool before = Pellmark::GetConsent(publisher::ConsentPurpose::PersonalisedAds);
    ASSERT_TRUE(UiSystem::PressButtonAt("PellmarkCanvas/ConsentScreen/Box/PersonalisedAds/Switch"));
    Frames(2);
    // Read before Save is pressed: the switch is expected to change the consent by itself.
    EXPECT_NE(Pellmark::GetConsent(publisher::ConsentPurpose::PersonalisedAds), before);
    ASSERT_TRUE(UiSystem::PressButtonAt("PellmarkCanvas/ConsentScreen/Box/ButtonSave"));
    Frames(3);
    EXPECT_TRUE(closed);
    EXPECT_EQ(GameObject::Find("PellmarkCanvas/ConsentScreen"), nullptr);
}

// Every text of the publisher's screens comes from a localisation key, in each
// of the languages offered; only the cohorts' and the promoted games' own
// names are shown as they are.
TEST(PellmarkScreensTest, EveryTextIsTranslatedInEachLanguage) {
    Time::Reset();
    Screen::width = 540;
    Screen::height = 960;
    PlayerPrefs::Use(std::make_unique<MemoryStore>());
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    Localization tables;
    ASSERT_TRUE(tables.Load(zintaro::test::DataDir() / "localization"));
    const publisher::PellmarkSettings settings = publisher::PellmarkSettings::LoadOrDefault();
    // Cohort names and game titles come from the settings, not from the language tables, so they
    // are collected here to be skipped below.
    std::set<std::string> ownNames(settings.cohorts.begin(), settings.cohorts.end());
    for (const auto& game : settings.crossPromo.games) ownNames.insert(game.title);

    for (const char* code : {"en", "fr", "de", "es", "it", "pt", "ja", "zh"}) {
        // Fresh objects for each language, so that no label built for the previous one can be
        // found under the canvas.
        zintaro::test::TempDir dir;
        World world;
        Runtime runtime{world};
        Korvane::Zintaro::PellmarkOverlayView view;
        Korvane::Zintaro::LocalizationController* texts = nullptr;
        {
            World::ConstructionScope scope(world);
            texts = GameObject::Create("Localization")->AddComponent<Korvane::Zintaro::LocalizationController>();
            texts->autoSelectLanguage = false;
        }
        runtime.Frame(1.0f / 60.0f);
        texts->SelectLanguageOrDefault(code);
        // Had another language been settled on, the labels would be compared with the wrong table,
        // so the test stops here.
        ASSERT_EQ(texts->currentLanguage, code);
        Pellmark::Initialize(settings, dir.path(), &view);
        // Five screens are put up together, so one walk over the canvas covers their texts.
        Pellmark::ShowBanner();
        Pellmark::ShowCrossPromo();
        Pellmark::ShowGDPRSettings([] {});
        Pellmark::ShowCohortDebugMenu();
        Pellmark::ShowRewardedVideo([](bool) {}, "win_multiply");
        for (int i = 0; i < 3; ++i) {
            runtime.Frame(1.0f / 60.0f);
            Pellmark::Update(1.0f / 60.0f);
        }

        // Each translation of this language, as a pattern: "{0}" stands for a number.
        const auto* table = tables.TableOf(code);
        ASSERT_NE(table, nullptr);
        std::vector<std::regex> translated;
        for (const auto& [key, text] : *table) {
            std::string pattern;
            // Escapes the characters that mean something in a regular expression, braces included.
            // Bytes of accented or Japanese letters are not in the list and pass unchanged.
            for (char c : text) pattern += std::string(std::strchr("\\^$.|?*+()[]{}", c) ? "\\" : "") + c;
            // Runs after the escaping, so it looks for the placeholder with its backslashes. A
            // text "Reward in {0} s" has become "Reward in \{0\} s" and now turns into "Reward in
            // -?\d+ s", which matches "Reward in 2 s".
            translated.emplace_back(std::regex_replace(pattern, std::regex(R"(\\\{\d+\\\})"), "-?\\d+"));
        }
        GameObject* canvas = GameObject::Find("PellmarkCanvas");
        ASSERT_NE(canvas, nullptr) << code;
        int checked = 0;
        for (const Text* t : canvas->GetComponentsInChildren<Text>()) {
            if (t->text.empty() || ownNames.count(t->text)) continue;
            ++checked;
            // The whole label must match, so a translated term with untranslated words around it
            // fails. Which key the label came from is not checked.
            const bool known = std::any_of(translated.begin(), translated.end(),
                                           [&](const std::regex& r) { return std::regex_match(t->text, r); });
            EXPECT_TRUE(known) << code << ": \"" << t->text << "\" in " << t->gameObject()->name()
                               << " is no translated term";
        }
        // Keeps the test from passing on a canvas where few or no texts were found.
        EXPECT_GE(checked, 12) << code;
        Pellmark::Shutdown();
        world.Clear();
    }
    Resources::SetRoot("data");
    Time::Reset();
}

// The banner strip stays up for the whole run: a language switch in the
// settings changes its text at once.
TEST(PellmarkScreensTest, TheBannerStripFollowsALanguageSwitch) {
    Time::Reset();
    PlayerPrefs::Use(std::make_unique<MemoryStore>());
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    Localization tables;
    ASSERT_TRUE(tables.Load(zintaro::test::DataDir() / "localization"));
    const publisher::PellmarkSettings settings = publisher::PellmarkSettings::LoadOrDefault();
    // Searching backwards from position 0 can match only at the start, so this tests for a leading
    // underscore.
    ASSERT_EQ(settings.banner.text.rfind("_", 0), 0u) << "the banner's text is a localisation key";
    zintaro::test::TempDir dir;
    World world;
    Runtime runtime{world};
    Korvane::Zintaro::PellmarkOverlayView view;
    Korvane::Zintaro::LocalizationController* texts = nullptr;
    {
        World::ConstructionScope scope(world);
        texts = GameObject::Create("Localization")->AddComponent<Korvane::Zintaro::LocalizationController>();
        texts->autoSelectLanguage = false;
    }
    runtime.Frame(1.0f / 60.0f);
    texts->SelectLanguageOrDefault("en");
    Pellmark::Initialize(settings, dir.path(), &view);
    Pellmark::ShowBanner();
    runtime.Frame(1.0f / 60.0f);
    // The pointer is kept across the switches below, so the strip must be relabelled in place.
    // Were it rebuilt, this label would no longer be the one on screen.
    GameObject* label = GameObject::Find("PellmarkCanvas/Banner/Text");
    ASSERT_NE(label, nullptr);
    const auto in = [&](const char* code) { return tables.TableOf(code)->at(settings.banner.text); };
    EXPECT_EQ(label->GetComponent<Text>()->text, in("en"));
    for (const char* code : {"fr", "ja"}) {
        texts->SelectLanguageOrDefault(code);
        // A single runtime frame is allowed for the change, and Pellmark::Update is not called at
        // all.
        runtime.Frame(1.0f / 60.0f);
        EXPECT_EQ(label->GetComponent<Text>()->text, in(code)) << code;
    }
    Pellmark::Shutdown();
    world.Clear();
    Resources::SetRoot("data");
    Time::Reset();
}

}  // namespace
