/*
 * Checks how the match's events become what the player sees and feels: board animations, confetti,
 * camera shake, level-done particles and haptic ticks. The fixture wires an FxManager to probe
 * animators and built effects and makes one player per type. A test then raises a GameManager
 * event and reads the animator states, the particle systems, the shake and the recorded haptics.
 * The events are raised directly, so no GameManager object is built. Two further tests cover the
 * drawing of flags and the faults reported for bad effect data.
 */
#include <map>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/EffectData.h"
#include "game/presentation/FxManager.h"
#include "game/presentation/PresentationSetup.h"
#include "game/services/ComfortSettings.h"
#include "game/presentation/PresentationFixture.h"

using namespace engine;
using namespace Korvane::Zintaro;
using presentation_test::PresentationTest;

namespace {

// A graph whose states are the names given, each a second long.
std::shared_ptr<AnimatorController> States(std::initializer_list<const char*> names) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Probe";
    auto& layer = c->AddLayer("Base");
    // Idle is added besides the names given and is the default, so a test that still reads "Idle"
    // knows that nothing was triggered. Compile runs last, once the layer has its states and its
    // default.
    layer.AddState("Idle");
    for (const char* n : names) layer.AddState(n);
    layer.defaultState = "Idle";
    c->Compile();
    return c;
}

class FxManagerTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        GameObject* managers = GameObject::Create("Managers");
        shake = GameObject::Create("Shake")->AddComponent<CameraShake>();
        // Small is the one shake set up here, so the test of the human's basket needs FxManager to
        // ask for this type.
        shake->shakeData = {{ShakeType::Small, 0.2f, 0.05f, 1.0f}};
        fx = managers->AddComponent<FxManager>();
        // Each animator sits on its own object with its own controller, so hit, net and highlight
        // can be read separately.
        const auto animator = [](const char* name, std::initializer_list<const char*> states) {
            auto* a = GameObject::Create(name)->AddComponent<Animator>();
            a->SetController(States(states));
            return a;
        };
        fx->boardHitAnimator = animator("Board", {"Hit"});
        fx->boardNetAnimator = animator("Net", {"Throw"});
        // The state names equal PlayerTypeName of the players, which the bots' test relies on when
        // it compares the two.
        fx->boardHighLightAnimator = animator("Highlight", {"User", "BotA", "BotB"});
        fx->boardScoreConfetti = BuildEffect("BoardConfetti", GameObject::Create("Rim")->transform());
        ASSERT_TRUE(fx->boardScoreConfetti);
        for (ParticleSystem* ps : PresentationSetup::BuildLevelDoneFx(GameObject::Create("Camera")->transform()))
            fx->onLevelDoneFx.emplace_back(ps);
        ASSERT_EQ(fx->onLevelDoneFx.size(), 3u);
        // One player of each type, because the handlers are given the player and the tests pick
        // the player by type.
        for (PlayerType t : {PlayerType::User, PlayerType::BotA, PlayerType::BotB}) {
            auto* pc = GameObject::Create(std::string(PlayerTypeName(t)))->AddComponent<PlayerController>();
            pc->Type = t;
            players[t] = pc;
        }
        // The new components get a frame before a test raises its first event.
        Frame();
    }

    std::string State(const Ref<Animator>& a) const { return a->GetCurrentAnimatorStateInfo(0).name; }
    // True only while every system emits. An empty list would also give true, which is why SetUp
    // insists on three systems first.
    bool LevelDonePlaying() const {
        for (const auto& ps : fx->onLevelDoneFx)
            if (!ps->isEmitting()) return false;
        return true;
    }

    FxManager* fx = nullptr;
    CameraShake* shake = nullptr;
    std::map<PlayerType, PlayerController*> players;
};

TEST_F(FxManagerTest, TheHumansBasketPlaysTheBoardConfettiShakeAndAHeavyTick) {
    GameManager::onPlayerFinishedHisTurn.Raise(players[PlayerType::User], ThrowResult::Scored);
    // The states are read with no frame in between, so the handlers must have switched them by the
    // time Raise returns.
    EXPECT_EQ(State(fx->boardHitAnimator), "Hit");
    EXPECT_EQ(State(fx->boardNetAnimator), "Throw");
    EXPECT_EQ(State(fx->boardHighLightAnimator), "User");
    EXPECT_TRUE(fx->boardScoreConfetti->isPlaying());
    EXPECT_TRUE(shake->Shaking());
    EXPECT_EQ(haptics, std::vector<VibrationIntensity>{VibrationIntensity::Heavy});
    // Particles are counted after a frame has been stepped, not straight after the event.
    Frame();
    int confetti = 0;
    for (ParticleSystem* ps : fx->boardScoreConfetti->GetComponentsInChildren<ParticleSystem>()) confetti += ps->particleCount();
    EXPECT_GT(confetti, fx->boardScoreConfetti->particleCount()) << "the child colours burst too";
    // Each colour flies its own way: children with one random stream would hide under each other.
    std::set<std::pair<float, float>> starts;
    for (ParticleSystem* ps : fx->boardScoreConfetti->GetComponentsInChildren<ParticleSystem>())
        if (!ps->particles().empty()) starts.insert({ps->particles()[0].velocity.x, ps->particles()[0].velocity.z});
    // The set drops equal pairs, so five entries take at least five systems with live particles
    // whose first velocities differ in x or z.
    EXPECT_EQ(starts.size(), 5u);
}

TEST_F(FxManagerTest, ABotsBasketPlaysTheBoardAndItsHighlightOnly) {
    for (PlayerType bot : {PlayerType::BotA, PlayerType::BotB}) {
        // Both bots score in the same scene, so on the second pass the highlight must change over
        // from BotA to BotB.
        GameManager::onPlayerFinishedHisTurn.Raise(players[bot], ThrowResult::Scored);
        EXPECT_EQ(State(fx->boardHitAnimator), "Hit");
        EXPECT_EQ(State(fx->boardNetAnimator), "Throw");
        EXPECT_EQ(State(fx->boardHighLightAnimator), std::string(PlayerTypeName(bot)));
    }
    EXPECT_FALSE(fx->boardScoreConfetti->isPlaying());
    EXPECT_FALSE(shake->Shaking());
    EXPECT_TRUE(haptics.empty());
}

TEST_F(FxManagerTest, WithReducedMotionTheHumansBasketNeitherShakesNorFlashesTheBoard) {
    // The in-memory store is put in place before the setting is changed, so the test starts
    // without any stored preferences.
    PlayerPrefs::Use(std::make_unique<MemoryStore>());
    ComfortSettings::SetReducedMotion(true);
    GameManager::onPlayerFinishedHisTurn.Raise(players[PlayerType::User], ThrowResult::Scored);
    EXPECT_FALSE(shake->Shaking());
    EXPECT_EQ(State(fx->boardHighLightAnimator), "Idle");
    // The basket still shows and is felt.
    EXPECT_EQ(State(fx->boardHitAnimator), "Hit");
    EXPECT_EQ(State(fx->boardNetAnimator), "Throw");
    EXPECT_TRUE(fx->boardScoreConfetti->isPlaying());
    EXPECT_EQ(haptics, std::vector<VibrationIntensity>{VibrationIntensity::Heavy});
    // The setting is reached through static calls and is not part of the scene, so clearing the
    // world would not put it back for later tests.
    ComfortSettings::Reset();
}

TEST_F(FxManagerTest, AMissTriggersNothing) {
    GameManager::onPlayerFinishedHisTurn.Raise(players[PlayerType::User], ThrowResult::Missed);
    EXPECT_EQ(State(fx->boardHitAnimator), "Idle");
    EXPECT_EQ(State(fx->boardHighLightAnimator), "Idle");
    EXPECT_FALSE(fx->boardScoreConfetti->isPlaying());
    EXPECT_TRUE(haptics.empty());
}

TEST_F(FxManagerTest, OnlyTheHumansWinIsCelebratedAndCancellingStopsIt) {
    GameManager::onGameFinished.Raise(players[PlayerType::BotA]);
    EXPECT_FALSE(LevelDonePlaying());
    EXPECT_TRUE(haptics.empty());
    // The haptics list is not emptied between the two wins, so exactly one Heavy tick also shows
    // that the bot's win added none.
    GameManager::onGameFinished.Raise(players[PlayerType::User]);
    EXPECT_TRUE(LevelDonePlaying());
    EXPECT_EQ(haptics, std::vector<VibrationIntensity>{VibrationIntensity::Heavy});
    GameManager::onGameCanceled.Raise();
    // Each system is checked by itself, since LevelDonePlaying already turns false when a single
    // one stops.
    for (const auto& ps : fx->onLevelDoneFx) EXPECT_FALSE(ps->isEmitting());
}

TEST_F(FxManagerTest, FlagsAreDrawnFromTheListAndNoneWhenItIsEmpty) {
    EXPECT_EQ(fx->GetFlag(), nullptr);
    for (int i = 0; i < 3; ++i) fx->flags.push_back(Texture::Solid(2, 2, Color::White()));
    std::map<const Texture*, int> seen;
    // Counts draws by texture address. An even draw gives each of the three flags about 100 of the
    // 300, with a spread of about 8, so a bound of 60 leaves ample room for chance.
    for (int i = 0; i < 300; ++i) ++seen[fx->GetFlag().get()];
    EXPECT_EQ(seen.size(), 3u);
    for (const auto& [flag, n] : seen) EXPECT_GT(n, 60);
}

TEST(EffectLibrary, FaultyEffectsNameTheirField) {
    DataReader reader("fx/Effects.json");
    // Reading goes on after a fault, so one pass reports all four: a duration of 0, the shape
    // "box", a lifetime whose first value exceeds its second, and a child's negative rate. The
    // json type keeps keys sorted, so the text's order, shape before duration, is not the order
    // expected below.
    EffectLibrary::FromJson(nlohmann::json::parse(R"({"effects": {
        "A": {"shape": "box", "duration": 0},
        "B": {"lifetime": [2, 1], "children": [{"rate": -1}]}}})"),
                            reader);
    // A fatal check, because the lines below index the first four errors.
    ASSERT_EQ(reader.errors().size(), 4u);
    EXPECT_NE(reader.errors()[0].find("effects.A.duration"), std::string::npos) << reader.errors()[0];
    EXPECT_NE(reader.errors()[1].find("effects.A.shape"), std::string::npos) << reader.errors()[1];
    EXPECT_NE(reader.errors()[2].find("effects.B.lifetime"), std::string::npos) << reader.errors()[2];
    EXPECT_NE(reader.errors()[3].find("effects.B.children[0].rate"), std::string::npos) << reader.errors()[3];
}

}  // namespace
