// The customisation selects new items: by hand (the shop) and, after a result
// screen, the skin and ball unlocked last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "game/progression/AchievementManager.h"
#include "game/shop/CustomizationManager.h"
#include "game/shop/ShopManager.h"

namespace {

using namespace Korvane::Zintaro;
using engine::PlayerPrefs;

// One string serves as id, name and icon, since the tests look items up by id alone.
BaseShopItem Item(const std::string& id, ShopItemType type) {
    BaseShopItem i;
    i.itemId = i.itemName = i.icon = id;
    i.ItemType = type;
    i.Tag = ItemTag::Common;
    return i;
}

// The builder keeps its own copy of the id because it runs after this function has returned. The
// object's name carries the id, which is how Worn tells which skin was built.
SkinPrefab SkinTemplate(const std::string& id) {
    SkinPrefab p;
    p.info.skinID = id;
    p.build = [id](engine::Transform* parent) { return engine::GameObject::Create("Skin " + id, parent); };
    return p;
}

// A shop of two skins and a ball besides the defaults, and the customisation
// with a template for each and one competitor's slot.
class CustomizationSelection : public ::testing::Test {
protected:
    // The construction scope lasts to the end of this function, so the shop and the customisation
    // have their data before it closes. The tests run no frames, yet the default skin is already
    // worn when a test body begins.
    void SetUp() override {
        engine::Time::Reset();
        PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        engine::publisher::Pellmark::Initialize({}, {});
        engine::World::ConstructionScope scope(world);
        engine::GameObject* go = engine::GameObject::Create("Managers");
        // An empty set of achievements, so the shop's items come from the list of manually
        // unlocked ones.
        go->AddComponent<AchievementManager>()->achievementRawData = std::make_shared<AchievementDataScriptable>();
        shop = go->AddComponent<ShopManager>();
        auto catalogue = std::make_shared<ShopInventoryScriptable>();
        // The catalogue must contain each id that a test unlocks or looks up, and the templates
        // below must use the same ids.
        for (const auto& [id, type] : std::vector<std::pair<std::string, ShopItemType>>{
                 {"DefaultSkin", ShopItemType::Skin}, {"DefaultBall", ShopItemType::Ball}, {"Pirate", ShopItemType::Skin},
                 {"Clown", ShopItemType::Skin}, {"Comet", ShopItemType::Ball}})
            catalogue->manuallyUnlockedItems.push_back(Item(id, type));
        shop->shopInventory = catalogue;
        slot = engine::GameObject::Create("SkinSlot")->transform();
        customization = go->AddComponent<CustomizationManager>();
        for (const char* id : {"DefaultSkin", "Pirate", "Clown"}) customization->availableSkins.push_back(SkinTemplate(id));
        for (const char* id : {"DefaultBall", "Comet"}) {
            BallPrefab b;
            b.info.ballSkinID = id;
            customization->availableBallls.push_back(b);
        }
        customization->playerSlots.emplace_back(slot);
        // The event belongs to the class and not to the instance, so it outlives the fixture and
        // has to be unsubscribed by hand.
        CustomizationManager::onSkinSelected.Subscribe(this, &CustomizationSelection::OnSelected);
    }
    // The listener goes first, so that nothing reaches a fixture that is being taken down. The
    // world is cleared while the publisher service is still up, since the components are destroyed
    // there.
    void TearDown() override {
        CustomizationManager::onSkinSelected.Unsubscribe(this, &CustomizationSelection::OnSelected);
        world.Clear();
        engine::publisher::Pellmark::Shutdown();
    }
    void OnSelected(const std::string& id) { selected.push_back(id); }
    // The result of the lookup is dereferenced directly, so the id must be one from the catalogue.
    void Unlock(const std::string& id) { shop->ManuallyUnlockItem(*shop->GetManuallyUnlockedItem(id)); }
    // Gives an empty string when the slot has no skin, so a comparison fails with a readable
    // message instead of a crash.
    std::string Worn() const {
        return customization->currentSkins.empty() || !customization->currentSkins[0] ? "" : customization->currentSkins[0]->name();
    }

    engine::World world;
    ShopManager* shop = nullptr;
    CustomizationManager* customization = nullptr;
    engine::Transform* slot = nullptr;
    std::vector<std::string> selected;
};

}  // namespace

TEST_F(CustomizationSelection, OnlyTheLastSkinAndBallUnlockedAreSelectedAndWornAfterTheResultScreen) {
    EXPECT_EQ(Worn(), "Skin DefaultSkin");
    // Skins and balls wait under separate keys that hold one id each. Clown replaces Pirate, while
    // Comet is untouched by the skin unlocked after it.
    Unlock("Pirate");
    Unlock("Comet");
    Unlock("Clown");
    EXPECT_EQ(PlayerPrefs::GetString("AUTO_SELECT_SKIN_KEY", ""), "Clown");
    EXPECT_EQ(PlayerPrefs::GetString("AUTO_SELECT_SKIN_BALL", ""), "Comet");
    EXPECT_TRUE(selected.empty()) << "nothing is selected while the match goes on";

    // Applies both pending ids, the skin first and then the ball, which fixes the order of the
    // events.
    customization->SelectLastUnlockedSkinsAndBalls();
    EXPECT_EQ(selected, (std::vector<std::string>{"Clown", "Comet"})) << "one event serves skins and balls";
    EXPECT_EQ(customization->GetCurrentSelectedSkinID(), "Clown");
    EXPECT_EQ(customization->GetCurrentSelectedBallID(), "Comet");
    EXPECT_EQ(Worn(), "Skin Clown");
    // The keys are removed once used, so a later result screen does not select the same items
    // again and undo a choice made by hand in between.
    EXPECT_FALSE(PlayerPrefs::HasKey("AUTO_SELECT_SKIN_KEY"));
    EXPECT_FALSE(PlayerPrefs::HasKey("AUTO_SELECT_SKIN_BALL"));
    // Selected items are no longer new; the one passed over still is.
    EXPECT_TRUE(shop->WasItemUsed(shop->GetManuallyUnlockedItem("Clown")));
    EXPECT_TRUE(shop->WasItemUsed(shop->GetManuallyUnlockedItem("Comet")));
    EXPECT_FALSE(shop->WasItemUsed(shop->GetManuallyUnlockedItem("Pirate")));
}

TEST_F(CustomizationSelection, WithNothingPendingOrAfterAResetNothingIsSelected) {
    customization->SelectLastUnlockedSkinsAndBalls();
    EXPECT_TRUE(selected.empty());
    // The default skin is worn without being saved, so the absence of this key still means that
    // nothing was chosen.
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentSkin")) << "a fresh install stores no selection";

    Unlock("Pirate");
    Unlock("Comet");
    // Drops both pending ids. The items stay unlocked, but the next result screen has nothing to
    // select.
    customization->ResetSkinAndBallsAutoSelection();  // the shop closed
    customization->SelectLastUnlockedSkinsAndBalls();
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(customization->GetCurrentSelectedSkinID(), "DefaultSkin");
    EXPECT_EQ(Worn(), "Skin DefaultSkin");
}

// A choice by hand does not go through the pending keys. It is saved at once under the key for its
// kind, and the events arrive in the order of the calls, Comet before Pirate.
TEST_F(CustomizationSelection, SelectingByHandStoresTheChoiceAndRaisesTheEventWithItsId) {
    Unlock("Comet");
    customization->SelectNewBall("Comet");
    EXPECT_EQ(PlayerPrefs::GetString("CurrentBall", ""), "Comet");
    customization->SelectNewSkin("Pirate");
    EXPECT_EQ(PlayerPrefs::GetString("CurrentSkin", ""), "Pirate");
    EXPECT_EQ(selected, (std::vector<std::string>{"Comet", "Pirate"}));
    // Selecting by hand also marks the item as used, just as the selection after a result screen
    // does.
    EXPECT_TRUE(shop->WasItemUsed(shop->GetManuallyUnlockedItem("Comet")));
}
