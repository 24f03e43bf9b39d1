// The first-throw hint of the real game: shown in a match until the first
// level is won, only while the player's ball waits for a throw.
#include <gtest/gtest.h>

#include "engine/automation/AutomationScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/levels/LevelBoard.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"
#include "game/presentation/FirstThrowHint.h"
#include "app/host/HeadlessGame.h"
#include "game/services/LocalizationController.h"
#include "support/ScriptedGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

namespace {

// The seed matters: the test of the won level relies on the scripted match being won with seed 1.
HeadlessGame::Options Script(const std::string& text) { return zintaro::test::ScriptedGame(text, 1); }

// Returns the hint only if the world holds exactly one. None and several both give null, so a null
// check in a test also catches a duplicate.
FirstThrowHint* Hint(HeadlessGame& game) {
    auto hints = game.world().FindObjectsOfType<FirstThrowHint>();
    return hints.size() == 1 ? hints.front() : nullptr;
}

// True while the human player's launcher is active. The match is reached through its singleton, so
// the game argument isn't used, and a missing match, player or launcher simply reads as not
// waiting.
bool Awaiting(HeadlessGame&) {
    GameManager* match = GameManager::Instance();
    PlayerController* human = match ? match->HumanPlayer() : nullptr;
    auto* launcher = human ? dynamic_cast<PlayerLauncher*>(human->Launcher()) : nullptr;
    return launcher && launcher->IsActive();
}

// Null stands for a note that is hidden as well as for one that doesn't exist, because an object
// inactive in the hierarchy is treated as absent.
const engine::Text* NoteText() {
    engine::GameObject* go = engine::GameObject::Find("FirstThrowHint/Note/Text");
    return go && go->activeInHierarchy() ? go->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

TEST(FirstThrowHint, ShowsTheDragWhileTheBallWaitsInAMatchAndGlidesTowardsTheHoop) {
    // The last line keeps the game running while the test looks.
    HeadlessGame game(Script(R"({"until": "armed", "throw": "perfect"})" "\n" R"({"wait": 60})"));
    // The first ball to wait is the one on the menu, whose throw starts the match. The hint under
    // test belongs to the balls after it.
    ASSERT_TRUE(game.RunUntil([&] { return Awaiting(game); }, 5.0));
    FirstThrowHint* hint = Hint(game);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->Showing()) << "the menu's own hint covers the throw that starts the match";

    // The ball in flight: nothing to show.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameStarted") > 0; }, 10.0));
    game.RunFor(0.3);
    EXPECT_FALSE(hint->Showing());
    EXPECT_EQ(NoteText(), nullptr);

    // The next ball waits: the hand shows the way with the desktop's words.
    ASSERT_TRUE(game.RunUntil([&] { return Awaiting(game); }, 20.0));
    // A few frames pass so that the hint can react to the ball that has just become ready.
    game.RunFor(0.05);
    ASSERT_TRUE(hint->Showing());
    const engine::Text* note = NoteText();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(FirstThrowHint::TextKey(), FirstThrowHint::DESKTOP_TEXT);
    // The note is compared with the translated term, and the next line makes sure that this isn't
    // just the key itself.
    EXPECT_EQ(note->text, LocalizationController::Translate(FirstThrowHint::DESKTOP_TEXT));
    EXPECT_NE(note->text, std::string(FirstThrowHint::DESKTOP_TEXT)) << "the term has a translation";

    // Paused, the hint goes (its canvas lies over the pause window) and comes back after.
    // The game clock stands still: a few frames, not game seconds.
    engine::Application::SetGamePaused(true);
    int frames = 0;
    // The condition counts its own calls and turns true on the fourth, which ends the run without
    // relying on game time.
    game.RunUntil([&] { return ++frames > 3; }, 1.0);
    EXPECT_FALSE(hint->Showing());
    EXPECT_EQ(NoteText(), nullptr);
    engine::Application::SetGamePaused(false);
    game.RunFor(0.05);
    ASSERT_TRUE(hint->Showing());

    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The hoop's position is projected to the screen and its depth dropped, so the distance to the
    // fingertip is a flat one on the screen.
    const engine::Vector3 hoop3 = camera->WorldToScreenPoint(LevelManager::Instance()->levelBoard->visualTarget->position());
    const engine::Vector2 hoop(hoop3.x, hoop3.y);
    // Within one stroke the fingertip only comes nearer the hoop.
    float previous = 1e9f;
    int samples = 0;
    // The comma operator runs the game for 0.1 before each look at the hint. The loop ends when
    // the hint hides or after six samples, so the hint must stay up for at least five looks to
    // pass.
    while (game.RunFor(0.1), hint->Showing() && samples < 6) {
        const float distance = glm::length(hint->FingertipOnScreen() - hoop);
        // `previous` starts at 1e9, so the first sample passes and sets the mark for the next.
        // Each later one must be strictly nearer, and a hand that stands still fails.
        EXPECT_LT(distance, previous) << "sample " << samples;
        previous = distance;
        ++samples;
    }
    EXPECT_GE(samples, 5);
}

TEST(FirstThrowHint, IsGoneOnceTheFirstLevelIsWon) {
    std::string script;
    for (int i = 0; i < 5; ++i) script += R"({"until": "armed", "throw": "perfect"})" "\n";
    // After five throws the script waits for the cancel that the test itself makes below. Its next
    // throw then starts the second match, and the final wait keeps the game running.
    script += R"({"until": "onGameCanceled", "timeout": 120})" "\n" R"({"wait": 0.5, "throw": "perfect"})" "\n"
              R"({"wait": 60})";
    HeadlessGame game(Script(script));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") > 0; }, 120.0));
    ASSERT_EQ(game.Count("onGameFinished", "winner", "User"), 1) << "the scripted match is won with seed 1";
    EXPECT_FALSE(FirstThrowHint::FirstLevelNotWonYet());
    game.RunFor(0.5);
    GameManager::Instance()->CancelGame();
    // The next match under way: its balls wait without the hint.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameStarted") == 2; }, 10.0));
    ASSERT_TRUE(game.RunUntil([&] { return Awaiting(game); }, 20.0));
    game.RunFor(0.2);
    // The hint object has to be there still. Without this check a missing hint would look the same
    // as one that keeps quiet.
    ASSERT_NE(Hint(game), nullptr);
    EXPECT_FALSE(Hint(game)->Showing());
    EXPECT_EQ(NoteText(), nullptr);
}

TEST(FirstThrowHint, ItsLineFitsItsNoteInEveryLanguageOnEveryPlatform) {
    HeadlessGame game(Script(R"({"until": "armed", "throw": "perfect"})" "\n" R"({"wait": 60})"));
    // The first throw starts the match, and the next waiting ball brings up the note whose text is
    // measured below.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameStarted") > 0; }, 10.0));
    game.RunFor(0.3);
    ASSERT_TRUE(game.RunUntil([&] { return Awaiting(game); }, 20.0));
    game.RunFor(0.05);
    ASSERT_TRUE(Hint(game) && Hint(game)->Showing());
    LocalizationController* languages = LocalizationController::Instance();
    ASSERT_NE(languages, nullptr);
    // The platform is a static value that the loop changes, so it's kept here and put back at the
    // end.
    const engine::RuntimePlatform desktop = engine::Application::platform;
    // TextKey() depends on the platform, so both wordings have to fit.
    for (const engine::RuntimePlatform platform : {desktop, engine::RuntimePlatform::Android}) {
        engine::Application::platform = platform;
        for (const auto& language : languages->Service().Languages()) {
            SCOPED_TRACE(language.code + (platform == desktop ? " desktop" : " phone"));
            languages->SelectLanguageOrDefault(language.code);
            // The note takes up the new language during these frames. The comparison below
            // confirms it before anything is measured.
            game.RunFor(0.05);
            const engine::Text* note = NoteText();
            ASSERT_NE(note, nullptr);
            ASSERT_EQ(note->text, LocalizationController::Translate(FirstThrowHint::TextKey()));
            engine::UiDrawList list;
            engine::UiSystem::BuildDrawList(list);  // fits the line to its box at the size it is drawn
            ASSERT_GT(note->appliedFontSize(), 0.0f);
            // The box is in canvas units and the text is measured in pixels, so both the box and
            // the font size are multiplied by this scale.
            const float scale = note->rectTransform()->canvas()->scaleFactor();
            const engine::UiRect box = note->rectTransform()->rect();
            // The font size is rounded to whole pixels and is at least 1: an applied size of 21 at
            // a scale of 1.5 gives 31.5 and is measured at 32. A width of 0 is passed for a note
            // that doesn't wrap.
            const engine::Vector2 size = engine::UiTextEngine::Current().Measure(
                note->text, std::max(1, static_cast<int>(std::lround(note->appliedFontSize() * scale))),
                note->wrap ? box.width * scale : 0.0f);
            // Half a pixel is allowed for rounding: a box 200 wide at a scale of 1.5 takes text up
            // to 300.5 pixels.
            EXPECT_LE(size.x, box.width * scale + 0.5f) << "\"" << note->text << "\" is too wide";
            EXPECT_LE(size.y, box.height * scale + 0.5f) << "\"" << note->text << "\" is too tall";
        }
    }
    engine::Application::platform = desktop;
}
