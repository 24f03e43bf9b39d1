// The gem counter credits a reward at once and counts its flying gems in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fx/FxSystem.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/UiBuilder.h"
#include "game/progression/DataProvider.h"
#include "game/shop/PopupGemCounter.h"

using namespace engine;
using namespace Korvane::Zintaro;
using Korvane::Zintaro::Data::DataProvider;

namespace {

// A counter at the top of a 1080 x 1920 screen holding 100 gems, with a burst
// template that pulls its gems hard into the counter.
class GemCounter : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Screen::width = 1080;
        Screen::height = 1920;
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        DataProvider::SetPlayerGems(100);
        runtime.AddSystem(&fx);
        World::ConstructionScope scope(world);
        Canvas* canvas = UiBuilder::MakeCanvas("Canvas", 0);
        RectTransform* holder = UiBuilder::Node("Gems", canvas->transform(), {0, 800}, {300, 120});
        Text* label = UiBuilder::Label("Amount", holder, {0, 0}, {300, 120}, "", 60);
        counterObject = holder->gameObject();
        counter = counterObject->AddComponent<PopupGemCounter>();
        counter->text.Reset(label);
        counter->gemsAwardParticle.build = [](Transform* parent) {
            auto* system = GameObject::Create("GemBurst", parent)->AddComponent<ParticleSystem>();
            system->duration = 0.4f;
            system->playOnAwake = false;
            // With these settings the last gem, emitted by 0.4 s and living 4 s, is gone after
            // about 4.4 s or 264 frames, well under the 600 a test waits.
            system->startLifetime = 4.0f;
            system->startSpeed = 200.0f;
            system->startSize = 40.0f;
            system->shape = ParticleShape::Sphere;
            system->shapeRadius = 10.0f;
            system->attractorStrength = 6000.0f;
            system->drag = 2.0f;
            return system;
        };
    }
    void TearDown() override { world.Clear(); }

    // A fixed step keeps the runs repeatable, and 600 frames are ten seconds of game time.
    void Frame() { runtime.Frame(1.0f / 60.0f); }
    // Runs until every burst has ended (at most `limit` frames); the highest
    // count shown while gems were still flying is kept in `highestInFlight`.
    int RunUntilSettled(int limit = 600) {
        int frames = 0;
        while (!counter->gemAddingParticleSystems.empty() && frames < limit) {
            // Sampled before the frame runs, so the count after the frame that removes the last
            // burst is left out. A correction made together with that removal cannot raise this
            // value.
            highestInFlight = std::max(highestInFlight, counter->cachedGems);
            Frame();
            ++frames;
        }
        // Equals the limit when a burst fails to end, which is why the tests expect less than 600.
        return frames;
    }
    Vector3 Below(float pixels) const { return counter->ScreenPoint() - Vector3(0.0f, pixels, 0.0f); }

    // Declared before the runtime and the effects system, which are built on it, so it is
    // destroyed after them.
    World world;
    Runtime runtime{world};
    FxSystem fx{world};
    GameObject* counterObject = nullptr;
    PopupGemCounter* counter = nullptr;
    int highestInFlight = 0;
};

}  // namespace

TEST_F(GemCounter, TheBalanceIsFinalAtOnceAndTheGemsCountInOneAParticle) {
    counter->GemsRewarded(Below(900), 12);
    EXPECT_EQ(DataProvider::GetPlayerGems(), 112);
    EXPECT_EQ(counter->cachedGems, 100) << "the count starts from the balance before the reward";
    ASSERT_EQ(counter->gemAddingParticleSystems.size(), 1u);
    EXPECT_EQ(counter->gemAddingParticleSystems[0]->maxParticles, 12);

    EXPECT_LT(RunUntilSettled(), 600);
    // 112 was reached while the burst was still listed, so the arriving gems did the counting and
    // not the cleanup at the end.
    EXPECT_EQ(highestInFlight, 112) << "every gem arrived and counted before the burst ended";
    EXPECT_EQ(counter->cachedGems, 112);
    EXPECT_EQ(counter->text->text, "112");
}

TEST_F(GemCounter, ARewardOfNothingMakesAnEmptyBurstThatEndsAndSettles) {
    counter->GemsRewarded(Below(600), 0);
    EXPECT_EQ(DataProvider::GetPlayerGems(), 100);
    ASSERT_EQ(counter->gemAddingParticleSystems.size(), 1u);
    // The list drops its entry when the burst ends, so this reference is kept to see whether the
    // object itself goes too.
    Ref<GameObject> burst(counter->gemAddingParticleSystems[0]->gameObject());
    Frame();
    EXPECT_EQ(counter->gemAddingParticleSystems.size(), 1u) << "removed in a later frame, not at once";
    EXPECT_LT(RunUntilSettled(), 600);
    EXPECT_EQ(highestInFlight, 100);
    // The list may empty a frame before the object is destroyed, so one more frame runs before the
    // reference is checked.
    Frame();
    EXPECT_FALSE(burst) << "the burst's object is destroyed";
    EXPECT_EQ(counter->text->text, "100");
}

TEST_F(GemCounter, HidingTheCounterMidFlightDestroysTheBurstAndKeepsTheReward) {
    counter->GemsRewarded(Below(900), 30);
    // Five frames are about 0.08 s, well inside the 0.4 s burst, so gems are in flight when the
    // counter is hidden.
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(counter->gemAddingParticleSystems.size(), 1u);
    Ref<GameObject> burst(counter->gemAddingParticleSystems[0]->gameObject());
    ASSERT_GT(counter->gemAddingParticleSystems[0]->particleCount(), 0);

    counterObject->SetActive(false);
    // No frame runs between hiding and this check: the deactivation itself must empty the list,
    // while the object may last until the next frame.
    EXPECT_TRUE(counter->gemAddingParticleSystems.empty());
    Frame();
    EXPECT_FALSE(burst);
    EXPECT_EQ(DataProvider::GetPlayerGems(), 130);

    counterObject->SetActive(true);
    EXPECT_EQ(counter->cachedGems, 130) << "shown again, the counter starts from the balance";
}

TEST_F(GemCounter, TwoRewardsInQuickSuccessionCountIntoOneNumberAndSettleWhenBothEnd) {
    counter->GemsRewarded(Below(300), 10);
    Frame();
    // 25 gems from five times as far, launched a frame later, keep this burst flying after the
    // first has ended.
    counter->GemsRewarded(Below(1500), 25);
    EXPECT_EQ(DataProvider::GetPlayerGems(), 135);
    ASSERT_EQ(counter->gemAddingParticleSystems.size(), 2u);

    // The near burst ends first; the far one still flies and the count has not settled.
    int frames = 0;
    while (counter->gemAddingParticleSystems.size() == 2 && frames++ < 600) Frame();
    ASSERT_EQ(counter->gemAddingParticleSystems.size(), 1u);
    // The ten near gems have landed, giving at least 100 + 10; some of the 25 far gems may have
    // landed too, but not all, so the count is below 135.
    EXPECT_GE(counter->cachedGems, 110);
    EXPECT_LT(counter->cachedGems, 135);

    EXPECT_LT(RunUntilSettled(), 600);
    EXPECT_LE(highestInFlight, 135) << "the count never passes the balance";
    EXPECT_EQ(counter->cachedGems, 135);
}

// Another counter pays (the balance moves on) and a screen sharing the label
// writes every new balance on it, as the win screen does; the next reward of
// this counter counts from the number shown, up to the balance, never back.
TEST_F(GemCounter, ARewardCountsUpFromTheNumberShownEvenAfterAnotherCounterPaid) {
    struct LabelWriter {
        Text* label;
        void OnGems(int balance) { label->text = std::to_string(balance); }
    } writer{counter->text.get()};
    DataProvider::onGemAmountChanged.Subscribe(&writer, &LabelWriter::OnGems);

    DataProvider::AddPlayerGems(24);  // paid elsewhere
    Frame();
    EXPECT_EQ(counter->text->text, "124");

    counter->GemsRewarded(Below(900), 30);
    // Read before any frame runs: the balance is already 154, so GemsRewarded itself must leave
    // the older 124 on the label.
    std::vector<int> shown{std::stoi(counter->text->text)};
    for (int frames = 0; !counter->gemAddingParticleSystems.empty() && frames < 600; ++frames) {
        Frame();
        shown.push_back(std::stoi(counter->text->text));
    }
    // The writer is a local object and the event outlives the test, so the subscription must end
    // before the function returns.
    DataProvider::onGemAmountChanged.Unsubscribe(&writer, &LabelWriter::OnGems);

    EXPECT_EQ(shown.front(), 124) << "the count starts from the balance shown before the reward";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the number never goes back";
    // A value strictly between the two balances rules out a single jump from 124 to 154.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int n) { return n > 124 && n < 154; })) << "it counts up, gem by gem";
    EXPECT_EQ(shown.back(), 154);
}
