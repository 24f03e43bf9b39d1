// The panel controller's switches, the settings screen and the name field,
// built from the game's own layout files.
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/automation/EventLog.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Localization.h"
#include "engine/animation/TweenManager.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/HeadlessPellmarkView.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"
#include "game/services/CrossPlatformVibration.h"
#include "game/services/LocalizationController.h"
#include "game/services/SoundManager.h"
#include "game/ui/screens/ChangeNameFx.h"
#include "game/ui/screens/ScreenLayout.h"
#include "game/ui/screens/UiManager.h"
#include "game/ui/screens/UiPanelSettings.h"
#include "game/services/ComfortSettings.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace Korvane::Zintaro;

namespace {

// One class plays any panel: the type is a plain field, set by StandIn right after the component
// is added.
class StandInPanel : public MUI::MView<UiPanelType> {
public:
    UiPanelType type = UiPanelType::Menu;
    UiPanelType Type() const override { return type; }
};

// A small scene: a canvas, the panel controller, stand-in panels, the
// services the screens talk to, and every "panel" line of the event log.
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Screen::width = 540;
        Screen::height = 960;
        Resources::SetRoot(zintaro::test::DataDir().string());
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        publisher::Pellmark::SetView(&pellmark);
        runtime.AddSystem(&input);
        runtime.AddSystem(&ui);
        runtime.AddSystem(&animation);
        // The callback captures this fixture, so TearDown must remove it. A line without an
        // "event" counts as an empty name and is skipped, while a "panel" line must carry a
        // "name".
        listener = EventLog::AddListener([this](const nlohmann::json& line) {
            if (line.value("event", std::string()) == "panel") panels.push_back(line["name"].get<std::string>());
        });
    }
    void TearDown() override {
        // Removed before the world is cleared, so nothing logged while the panels go can reach the
        // vector.
        EventLog::RemoveListener(listener);
        world.Clear();
        ComfortSettings::Reset();
        publisher::Pellmark::Shutdown();
        // The translator is shared by the whole process; one left behind would carry over into the
        // next test.
        LocalizedText::SetTranslator(nullptr);
        Input::Reset();
        Time::Reset();
    }
    // The controller with a stand-in for each of `types`, woken and started.
    void BuildController(std::initializer_list<UiPanelType> types) {
        {
            World::ConstructionScope scope(world);
            canvas = UiBuilder::MakeCanvas("Canvas", 100);
            manager = canvas->gameObject()->AddComponent<UiManager>();
            // The references are filled inside the construction scope, before the first frame
            // runs, so the manager knows its panels when it chooses the first one.
            for (UiPanelType t : types) manager->ViewReferences.push_back(StandIn(t));
        }
        // Thirty frames, enough for the first switch to the menu to finish and be logged before a
        // test goes on.
        Frames(0.5f);
    }
    // Needs the canvas to exist already. The object carries the panel type's name, so it can be
    // found by path. It also serves after the scene is running, when the result is handed to
    // AddPanel.
    StandInPanel* StandIn(UiPanelType type) {
        GameObject* go = GameObject::Create<RectTransform>(UiPanelTypeName(type), canvas->transform());
        go->AddComponent<CanvasGroup>();
        auto* p = go->AddComponent<StandInPanel>();
        p->type = type;
        return p;
    }
    void Frames(float seconds) {
        // The frame count is cut to a whole number: 0.5 s gives 30 frames, 0.3 s gives 18, and
        // less than a sixtieth gives none.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) runtime.Frame(1.0f / 60.0f);
    }
    std::string Current() const {
        // The manager may have no current panel; "none" then makes a comparison fail with a
        // readable text.
        auto t = manager->CurrentPanelType();
        return t ? UiPanelTypeName(*t) : "none";
    }

    World world;
    Runtime runtime{world};
    InputSystem input;
    UiSystem ui;
    AnimationSystem animation{world};
    publisher::HeadlessPellmarkView pellmark;
    Canvas* canvas = nullptr;
    UiManager* manager = nullptr;
    std::vector<std::string> panels;
    int listener = 0;
};

// Declared at namespace scope, the list keeps its elements for the whole run, so passing it by
// value to BuildController is enough.
const std::initializer_list<UiPanelType> kAllPanels = {
    UiPanelType::Menu,        UiPanelType::InGame,   UiPanelType::Win,      UiPanelType::GameOver,
    UiPanelType::Shop,        UiPanelType::Leaderboard, UiPanelType::Settings, UiPanelType::WinBonusLevel};

TEST_F(ScreensTest, EachMatchEventLeadsToItsPanelAndEverySwitchIsLogged) {
    BuildController(kAllPanels);
    EXPECT_EQ(panels, std::vector<std::string>{"Menu"}) << "the first start shows the menu";

    GameObject* humanObject = GameObject::Create("Human");
    humanObject->SetActive(false);  // a competitor by type only, never woken
    auto* human = humanObject->AddComponent<PlayerController>();
    // The finish event carries just the winner, so this type is what leads to Win here and to
    // GameOver for the bot.
    human->Type = PlayerType::User;
    GameObject* botObject = GameObject::Create("Bot");
    botObject->SetActive(false);
    auto* bot = botObject->AddComponent<PlayerController>();
    bot->Type = PlayerType::BotA;

    struct Case {
        const char* what;
        std::function<void()> raise;
        const char* expected;
    };
    // The cases share one scene and run in order, each starting from the panel the previous one
    // left. Closing the match, for example, is tried from Win, and the bot's victory from the
    // menu. When adding a case, make sure its panel differs from the one before, or no switch is
    // there to be logged.
    const std::vector<Case> cases = {
        {"the match starts", [] { GameManager::onGameStarted.Raise(); }, "InGame"},
        {"the human wins", [&] { GameManager::onGameFinished.Raise(human); }, "Win"},
        {"the match is closed", [] { GameManager::onGameCanceled.Raise(); }, "Menu"},
        {"a bot wins", [&] { GameManager::onGameFinished.Raise(bot); }, "GameOver"},
        {"the menu opens the shop", [&] { manager->SwitchPanel(UiPanelType::Shop); }, "Shop"},
    };
    for (const Case& c : cases) {
        // Cleared before each event, so the check below demands exactly one logged switch: a
        // repeat or a stop at another panel in between would fail.
        panels.clear();
        c.raise();
        Frames(0.5f);
        EXPECT_EQ(Current(), c.expected) << c.what;
        EXPECT_EQ(panels, std::vector<std::string>{c.expected}) << c.what;
    }
}

TEST_F(ScreensTest, ABonusWorldEndsOnTheBonusResultWhoeverWins) {
    struct Case {
        bool bonus, userWon;
        UiPanelType expected;
    };
    // The bonus flag outweighs the winner: a lost bonus world still gives WinBonusLevel, while an
    // ordinary loss gives GameOver. On failure the two flags are printed as digits, such as 10 for
    // a bonus world that was lost.
    for (const Case& c : {Case{true, true, UiPanelType::WinBonusLevel}, Case{true, false, UiPanelType::WinBonusLevel},
                          Case{false, true, UiPanelType::Win}, Case{false, false, UiPanelType::GameOver}})
        EXPECT_EQ(UiManager::PanelAfterGameFinished(c.bonus, c.userWon), c.expected) << c.bonus << c.userWon;
}

TEST_F(ScreensTest, AMissingScreenIsReportedOnceAndTheCurrentOneStays) {
    // Created before the controller, so warnings given while the scene is built are counted too.
    zintaro::test::LogCapture log;
    BuildController({UiPanelType::Menu});
    GameManager::onGameStarted.Raise();
    Frames(0.3f);
    // The same event again: the warning count must stay at 1, not rise to 2.
    GameManager::onGameStarted.Raise();
    Frames(0.3f);
    EXPECT_EQ(Current(), "Menu");
    EXPECT_EQ(log.Warnings("no InGame screen"), 1);
    EXPECT_EQ(log.Errors(), 0);
    // The failed switches leave no line in the log, just the menu of the first start.
    EXPECT_EQ(panels, std::vector<std::string>{"Menu"});

    // A screen plugged in later takes part in the switches.
    manager->AddPanel(StandIn(UiPanelType::InGame));
    GameManager::onGameStarted.Raise();
    Frames(0.3f);
    EXPECT_EQ(Current(), "InGame");
}

// The real settings screen over the stand-in menu, with the game's texts and a launcher.
class SettingsTest : public ScreensTest {
protected:
    void SetUp() override {
        // The base must come first: it sets the resource root and the preferences that the
        // services and the layout below work with.
        ScreensTest::SetUp();
        LocalizedText::SetTranslator(&LocalizationController::Translate);
        {
            World::ConstructionScope scope(world);
            GameObject* services = GameObject::Create("Services");
            localization = services->AddComponent<LocalizationController>();
            localization->autoSelectLanguage = false;
            GameObject* human = GameObject::Create("Human");
            // The launcher sits on an inactive object, so the tests watch its enabled flag without
            // a launcher at work.
            human->SetActive(false);
            launcher = human->AddComponent<PlayerLauncher>();
        }
        CrossPlatformVibration::Initialize();
        BuildController({UiPanelType::Menu});
        // Comes after BuildController, which makes the canvas the screen is attached to.
        settings = ScreenLayout::Build<UiPanelSettings>(canvas->transform());
        // A fatal failure in SetUp keeps the test body from running, so the tests may use this
        // pointer unchecked.
        ASSERT_NE(settings, nullptr);
        // Both references are set before the panel is added and shown, because showing the screen
        // already switches the launcher off.
        settings->playerLaunccher.Reset(launcher);
        settings->uiManager.Reset(manager);
        manager->AddPanel(settings);
        // Chosen by name, so the English texts expected below do not depend on which language
        // happens to come first.
        localization->SelectLanguageOrDefault("en");
        manager->SwitchPanel(UiPanelType::Settings);
        Frames(0.5f);
        // Each settings test therefore begins with the screen fully switched in.
        ASSERT_EQ(Current(), "Settings");
    }
    // Takes a path below the settings screen. The result is false when the button cannot be
    // pressed, which the scale test uses for a button that is switched off.
    bool Press(const std::string& path) { return UiSystem::PressButtonAt("Canvas/Settings/" + path); }
    // Gives null for a missing object, so a wrong path can be reported by an assertion before the
    // text is read.
    Text* TextAt(const std::string& path) {
        GameObject* go = GameObject::Find("Canvas/Settings/" + path);
        return go ? go->GetComponent<Text>() : nullptr;
    }
    LocalizationController* localization = nullptr;
    PlayerLauncher* launcher = nullptr;
    UiPanelSettings* settings = nullptr;
};

TEST_F(SettingsTest, OneButtonPerEnabledLanguageNamedInItsOwnLanguageSwitchesEveryText) {
    const auto& languages = ScreenLayout::Texts().Languages();
    int enabled = 0;
    for (const auto& language : languages) {
        if (!language.enabled) continue;
        ++enabled;
        Text* label = TextAt("Card/Languages/" + language.code + "/Label");
        ASSERT_NE(label, nullptr) << language.code;
        EXPECT_EQ(label->text, language.name);
    }
    // Fixes the number of languages offered. Without it an empty list would pass the loop above
    // unnoticed; enabling another language means changing this number.
    EXPECT_EQ(enabled, 8);
    EXPECT_EQ(TextAt("Card/Title")->text, "SETTINGS");
    // Finds the button again on each call, so it reads the colour of the moment. Of the two looks
    // compared, index 1 marks the current language and index 0 the others.
    auto colour = [&](const char* code) {
        return GameObject::Find("Canvas/Settings/Card/Languages/" + std::string(code))->GetComponent<Image>()->color;
    };
    EXPECT_EQ(colour("en"), settings->languageLooks[1].color) << "the current language stands out";
    EXPECT_EQ(colour("de"), settings->languageLooks[0].color);
    ASSERT_TRUE(Press("Card/Languages/de"));
    EXPECT_EQ(localization->currentLanguage, "de");
    EXPECT_EQ(colour("de"), settings->languageLooks[1].color);
    EXPECT_EQ(colour("en"), settings->languageLooks[0].color);
    // No frame is run between the press and these checks: the texts must change within the press
    // itself.
    EXPECT_EQ(TextAt("Card/Title")->text, "EINSTELLUNGEN");
    EXPECT_EQ(TextAt("Card/LanguageTitle")->text, "SPRACHE");
    ASSERT_TRUE(Press("Card/Languages/ja"));
    EXPECT_EQ(TextAt("Card/Title")->text, "設定");
    EXPECT_EQ(TextAt("Card/Languages/de/Label")->text, "Deutsch") << "a language keeps its own name";
}

TEST_F(SettingsTest, TheSwitchesFlipTheirSettingAndShowItsState) {
    struct Case {
        const char* button;
        std::function<bool()> isOn;
    };
    // Each case reads its setting straight from the service that holds it. Sound is the odd one:
    // the service stores muted, so on means not muted.
    for (const Case& c : {Case{"Vibration", [] { return CrossPlatformVibration::IsEnabled(); }},
                          Case{"Sound", [] { return !SoundManager::IsMuted(); }},
                          Case{"ReducedMotion", [] { return ComfortSettings::ReducedMotion(); }},
                          Case{"CountryLookup", [] { return ComfortSettings::CountryLookup(); }}}) {
        const std::string base = std::string("Canvas/Settings/Card/Switches/") + c.button;
        GameObject* button = GameObject::Find(base);
        ASSERT_NE(button, nullptr) << c.button;
        // The button carries its two looks as child images. Comparing the icon with them keeps the
        // test free of fixed colours, so the layout can be restyled.
        auto look = [&](const char* which) { return UiLayout::Get<Image>(button, which); };
        Image* icon = look("Icon");
        // The starting state is read, not assumed. A switch that begins on must go from LookOn to
        // LookOff and back; one that begins off goes the other way round.
        const bool before = c.isOn();
        EXPECT_EQ(icon->color, look(before ? "LookOn" : "LookOff")->color) << c.button;
        ASSERT_TRUE(UiSystem::PressButtonAt(base)) << c.button;
        EXPECT_NE(c.isOn(), before) << c.button;
        EXPECT_EQ(icon->color, look(before ? "LookOff" : "LookOn")->color) << c.button;
        // The sprite is compared as well as the colour, so the state is not told by colour alone.
        EXPECT_EQ(icon->sprite.name, look(before ? "LookOff" : "LookOn")->sprite.name) << c.button;
        // The second press must bring the old state back, which also leaves the setting as it was
        // found.
        ASSERT_TRUE(UiSystem::PressButtonAt(base));
        EXPECT_EQ(c.isOn(), before) << c.button;
    }
}

TEST_F(SettingsTest, TheInterfaceScaleStepsBetweenItsEndsAndEnlargesTheCanvasAtOnce) {
    Text* value = TextAt("Card/Scale/Value");
    ASSERT_NE(value, nullptr);
    const auto step = [&](const char* which) { return UiLayout::Get<Button>(settings->gameObject(), which); };
    // Read while the scale is still 100%, so it is the base for the doubled factor expected at the
    // top.
    const float designed = canvas->scaleFactor();
    EXPECT_EQ(value->text, "100%");
    EXPECT_FALSE(step("Card/Scale/Minus")->interactable) << "nothing below 100%";
    // Four steps of 25 lead from 100 to 200.
    for (const char* expected : {"125%", "150%", "175%", "200%"}) {
        ASSERT_TRUE(Press("Card/Scale/Plus")) << expected;
        EXPECT_EQ(value->text, expected);
    }
    EXPECT_FALSE(step("Card/Scale/Plus")->interactable) << "nothing above 200%";
    // A press at the upper end is refused, so the stored value below is still 200 and not 225.
    EXPECT_FALSE(Press("Card/Scale/Plus"));
    // The scale is stored as a whole percentage, not as a factor.
    EXPECT_EQ(PlayerPrefs::GetInt("InterfaceScale"), 200);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f * designed);
    // The card still fits the enlarged window, so the way back stays in reach.
    ASSERT_TRUE(Press("Card/Scale/Minus"));
    EXPECT_EQ(value->text, "175%");
    EXPECT_TRUE(step("Card/Scale/Plus")->interactable);
    ComfortSettings::Reset();
}

TEST_F(SettingsTest, WithReducedMotionAScreenShowsInAShareOfItsTime) {
    TweenManager tweens;  // the factor lives with the tweens, as in the game
    // Measures one show from the menu: it lets the menu settle, clears the log, then counts frames
    // until "Settings" is logged. The limit of 120 frames, 2 s, ends the loop if that line never
    // comes.
    const auto secondsToShow = [&] {
        manager->SwitchPanel(UiPanelType::Menu);
        Frames(0.5f);
        panels.clear();
        manager->SwitchPanel(UiPanelType::Settings);
        int frames = 0;
        while ((panels.empty() || panels.back() != "Settings") && frames < 120) {
            runtime.Frame(1.0f / 60.0f);
            ++frames;
        }
        return static_cast<float>(frames) / 60.0f;
    };
    // Measured before reduced motion is turned on, since the second measurement is judged against
    // this one.
    const float normal = secondsToShow();
    EXPECT_GE(normal, 0.3f) << "the menu's fade out, the settings' fade in and the card's own clip";
    ComfortSettings::SetReducedMotion(true);
    const float reduced = secondsToShow();
    // Each step of the show ends on a whole frame, so a few frames more.
    EXPECT_LE(reduced, normal * ComfortSettings::REDUCED_MOTION_DURATION_SCALE + 4.0f / 60.0f);
    // At least one frame must pass: the show is shortened, not finished inside the SwitchPanel
    // call.
    EXPECT_GT(reduced, 0.0f);
}

TEST_F(SettingsTest, TheLauncherIsOffWhileTheSettingsAreShownAndCloseReturnsToTheMenu) {
    // SetUp has already shown the settings, so the launcher must be off before anything is
    // pressed.
    EXPECT_FALSE(launcher->enabled());
    ASSERT_TRUE(Press("Card/ButtonClose"));
    Frames(0.5f);
    EXPECT_EQ(Current(), "Menu");
    EXPECT_TRUE(launcher->enabled());
    // The headless view holds the request as an optional value, so a filled one proves that it
    // arrived.
    EXPECT_TRUE(pellmark.crossPromo.has_value()) << "closing the settings shows the cross-promotion";
}

TEST_F(SettingsTest, TheConsentButtonWaitsForThePublisherToSayConsentApplies) {
    GameObject* privacy = UiLayout::FindObject(settings->gameObject(), "Card/ButtonPrivacy");
    ASSERT_NE(privacy, nullptr);
    EXPECT_FALSE(privacy->activeSelf());
    // The reference that gets switched on and the button found by path must be one object;
    // otherwise showing one would leave the other hidden.
    EXPECT_EQ(settings->gdprButton.get(), privacy);
    privacy->SetActive(true);  // as the publisher's proxy does when consent applies
    ASSERT_TRUE(Press("Card/ButtonPrivacy"));
    EXPECT_TRUE(pellmark.consent.has_value());
}

// The name field: what it shows, what it stores and when it opens the cohort menu.
class NameFieldTest : public ScreensTest {
protected:
    // Builds a new scene and points canvas, launcher and input at its objects. A test that wants
    // another field clears the world first and calls this again; pointers kept from the earlier
    // scene must not be used after that.
    ChangeNameFx* Field() {
        World::ConstructionScope scope(world);
        canvas = UiBuilder::MakeCanvas("Canvas", 100);
        GameObject* human = GameObject::Create("Human");
        human->SetActive(false);
        launcher = human->AddComponent<PlayerLauncher>();
        Image* box = UiBuilder::Panel("NameField", canvas->transform(), {0, 0}, {500, 100}, Color::White());
        input = box->gameObject()->AddComponent<ChangeNameInputField>();
        input->textComponent = UiBuilder::Label("Text", box->transform(), {0, 0}, {480, 90}, "", 50);
        auto* fx = box->gameObject()->AddComponent<ChangeNameFx>();
        fx->playerLaunccher.Reset(launcher);
        return fx;
    }
    // Goes through one whole edit: the text arrives in one frame, Return goes down in the next and
    // up in the third. Releasing the key matters, as a key still held would not count as a new
    // press in a later edit. An empty text stands for an edit that changes nothing.
    void Type(const std::string& text) {
        input->ActivateInputField();
        EXPECT_FALSE(launcher->enabled()) << "typing never starts a throw";
        Input::InjectText(text);
        runtime.Frame(1.0f / 60.0f);
        Input::InjectKey(KeyCode::Return, true);
        runtime.Frame(1.0f / 60.0f);
        Input::InjectKey(KeyCode::Return, false);
        runtime.Frame(1.0f / 60.0f);
    }
    PlayerLauncher* launcher = nullptr;
    // Hides the base fixture's input system of the same name. The runtime still steps that one,
    // because the base SetUp registered it.
    ChangeNameInputField* input = nullptr;
};

TEST_F(NameFieldTest, ShowsYouInThePlayersLanguageWhenNoNameIsStoredAndTheStoredNameOtherwise) {
    Localization texts;
    ASSERT_TRUE(texts.Load(std::filesystem::path(ZINTARO_TEST_DATA_DIR) / "localization"));
    texts.SetCurrentLanguage("en");
    // The lambda refers to the local tables, so it must be taken out again before they go. Looking
    // up at each call lets it follow SetCurrentLanguage.
    LocalizedText::SetTranslator([&](std::string_view key) { return texts.GetText(key); });
    Field();
    EXPECT_EQ(input->text(), "YOU");
    texts.SetCurrentLanguage("de");
    EXPECT_EQ(input->text(), "DU");
    // Left as shown, the name stays the default and follows the next switch.
    Type("");
    // The field showed "DU", yet "YOU" is stored: the default is kept in one form whatever the
    // language, which is why the switch to French can still turn it into "TOI".
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName", ""), "YOU");
    texts.SetCurrentLanguage("fr");
    EXPECT_EQ(input->text(), "TOI");
    // The local tables are destroyed before TearDown runs, so waiting for its reset would leave
    // the translator with a dead reference.
    LocalizedText::SetTranslator(nullptr);
    world.Clear();
    // Stored before the field is built, which then has to show this name in place of the default.
    PlayerPrefs::SetString("PlayerName", "Zoé");
    Field();
    EXPECT_EQ(input->text(), "Zoé");
}

TEST_F(NameFieldTest, EveryEditIsStoredAndOnlyTheExactCodeOpensTheCohortMenu) {
    struct Case {
        std::string typed;
        bool opensMenu;
    };
    const std::string code(ChangeNameFx::DEFAULT_COHORT_DEBUG_CODE);
    std::string lower = code;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // An ordinary name, a near miss that differs in case alone, and the exact code.
    for (const Case& c : {Case{"Zoé", false}, Case{lower, false}, Case{code, true}}) {
        // Each case starts without the previous scene, open menu or stored name; a menu left from
        // an earlier case would make the next one look as if it had opened it.
        world.Clear();
        publisher::Pellmark::CloseCohortDebugMenu();
        pellmark.cohortMenu.reset();
        PlayerPrefs::DeleteKey("PlayerName");
        Field();
        // Empties the field so that the typed text is not added to the default name, and does it
        // without reporting an edit.
        input->SetTextWithoutNotify("");
        Type(c.typed);
        // The fallback "?" differs from each typed text, so a name that was never stored cannot
        // pass.
        EXPECT_EQ(PlayerPrefs::GetString("PlayerName", "?"), c.typed);
        EXPECT_EQ(pellmark.cohortMenu.has_value(), c.opensMenu) << c.typed;
        EXPECT_TRUE(launcher->enabled()) << "the end of editing gives the launcher back";
    }
    // An emptied field stores the empty name.
    world.Clear();
    Field();
    input->SetTextWithoutNotify("");
    input->ActivateInputField();
    // Ends the edit directly, with no key and no frame in between.
    input->DeactivateInputField();
    // The last case left the code stored under this key, so the empty name has to replace it, not
    // delete the key or leave it alone.
    EXPECT_TRUE(PlayerPrefs::HasKey("PlayerName"));
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName", "?"), "");
}

}  // namespace
