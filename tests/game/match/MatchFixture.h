#pragma once
// A small headless scene for the match's unit tests: a code-built world of a
// few slots, the level manager, the match manager and three competitors whose
// launchers hand the test each throw instead of making a ball.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/levels/LevelManager.h"
#include "game/match/PlayerSlot.h"
#include "game/levels/World.h"
#include "game/levels/WorldList.h"
#include "game/match/BaseLauncher.h"
#include "game/match/GameManager.h"
#include "game/match/MatchLinks.h"
#include "game/match/PlayerController.h"
#include "support/FakeMatchLinks.h"
#include "support/Recorder.h"

namespace Korvane::Zintaro::Testing {

// Records every throw and lets the test decide its result.
class FakeLauncher : public BaseLauncher {
public:
    zintaro::test::Recorder* log = nullptr;
    int throws = 0;
    int resets = 0;
    std::function<void()> thrown;
    std::function<void(ThrowResultData)> result;

    void ThrowBall(std::function<void()> onBallThrowed, std::function<void(ThrowResultData)> onThrowResult) override {
        ++throws;
        thrown = std::move(onBallThrowed);
        result = std::move(onThrowResult);
        if (log) log->Add(gameObject()->name() + " throws");
    }
    // A ball in hand is removed; one in the air keeps its result callback, as a real ball does.
    void Reset() override {
        ++resets;
        thrown = nullptr;
        result = nullptr;
    }
    bool Holding() const { return static_cast<bool>(result); }
    // The ball leaves the hand.
    void Launch() {
        auto onThrown = thrown;
        inAir = result;
        thrown = nullptr;
        result = nullptr;
        if (onThrown) onThrown();
    }
    // The ball (launched now unless it already flies) lands with `r`.
    void Land(ThrowResult r, bool perfect = false) {
        if (result) Launch();
        auto onResult = inAir;
        inAir = nullptr;
        if (onResult) onResult(ThrowResultData{r, perfect && r == ThrowResult::Scored});
    }
    std::function<void(ThrowResultData)> inAir;
};

// A world of `slots` slots along z, two units apart, three spots a slot.
inline WorldPrefab TestWorld(const std::string& name, int slots, bool bonus, std::vector<std::string> designed = {},
                             std::vector<ObstaclePrefab> obstacles = {}, std::vector<std::string> animations = {}) {
    WorldPrefab prefab;
    prefab.info.name = name;
    prefab.info.IsBonusWorld = bonus;
    prefab.info.slotCount = slots;
    prefab.build = [=](engine::Transform* parent) {
        engine::GameObject* root = engine::GameObject::Create("World " + name, parent);
        World* world = root->AddComponent<World>();
        world->IsBonusWorld = bonus;
        world->availableObstacles = obstacles;
        world->predefinedStageAnimations = animations;
        for (const std::string& stage : designed) {
            Level level;
            level.stageAnimation = stage;
            world->preDesignedLevels.push_back(level);
        }
        for (int i = 0; i < slots; ++i) {
            engine::GameObject* slotGo = engine::GameObject::Create("Slot" + std::to_string(i), root->transform());
            slotGo->transform()->SetLocalPosition({0.0f, 0.0f, 2.0f * static_cast<float>(i)});
            PlayerSlot* slot = slotGo->AddComponent<PlayerSlot>();
            for (int s = 0; s < 3; ++s) {
                engine::GameObject* spot = engine::GameObject::Create("Spot", slotGo->transform());
                spot->transform()->SetLocalPosition({-1.5f + 1.5f * static_cast<float>(s), 0.0f, 0.0f});
                slot->playerSlots.emplace_back(spot->transform());
            }
            world->playerSlotPath.emplace_back(slot);
        }
        return world;
    };
    return prefab;
}

class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    }
    void TearDown() override { world.Clear(); }

    // Builds the managers and the competitors around these worlds and runs
    // the first frame, which sets up the first match.
    void Build(std::vector<WorldPrefab> worlds) {
        auto list = std::make_shared<AbTestScriptable>();
        list->availableWorldPrefabs = std::move(worlds);
        {
            engine::World::ConstructionScope scope(world);
            for (int i = 0; i < 3; ++i) {
                const auto type = static_cast<PlayerType>(i);
                engine::GameObject* go = engine::GameObject::Create(std::string(PlayerTypeName(type)));
                launchers[static_cast<size_t>(i)] = go->AddComponent<FakeLauncher>();
                launchers[static_cast<size_t>(i)]->log = &log;
                players[static_cast<size_t>(i)] = go->AddComponent<PlayerController>();
                players[static_cast<size_t>(i)]->Type = type;
            }
            engine::GameObject* managers = engine::GameObject::Create("Managers");
            links = fakes.AddTo(*managers);
            levels = managers->AddComponent<LevelManager>();
            links->stage.Reset(levels);
            levels->ValidatedWorlds = list;
            game = managers->AddComponent<GameManager>();
            for (PlayerController* p : players) game->players.emplace_back(p);
        }
        Frame();
    }

    void Frame() { runtime.Frame(1.0f / 60.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Walks every competitor that is walking to its spot.
    void Settle() {
        for (int i = 0; i < 600; ++i) {
            bool walking = false;
            for (PlayerController* p : players) walking = walking || (p->InGame() && p->IsWalking());
            if (!walking) return;
            Frame();
        }
    }
    FakeLauncher& L(PlayerType t) { return *launchers[static_cast<size_t>(t)]; }
    PlayerController& P(PlayerType t) { return *players[static_cast<size_t>(t)]; }

    zintaro::test::FakeMatchLinks fakes;  // declared first: it outlives the scene that calls it
    engine::World world;
    engine::Runtime runtime{world};
    zintaro::test::Recorder log;
    MatchLinks* links = nullptr;
    std::array<PlayerController*, 3> players{};
    std::array<FakeLauncher*, 3> launchers{};
    LevelManager* levels = nullptr;
    GameManager* game = nullptr;
};

}  // namespace Korvane::Zintaro::Testing
