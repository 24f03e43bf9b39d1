// The chest room, the mystery box and the daily discount, opened over the real
// game as the win screen opens them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <numeric>

#include "app/host/HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "engine/publisher/Pellmark.h"
#include "engine/platform/Date.h"
#include "engine/ui/UiLayout.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/shop/AchievementBasedShopItem.h"
#include "game/shop/PopupChestRoom.h"
#include "game/shop/PopupGemCounter.h"
#include "game/shop/PopupMysteryBox.h"
#include "game/shop/ShopManager.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using Data::DataProvider;

namespace {

// Runs the reward popups inside a headless game, calling their button handlers directly and then
// letting game time pass until the resulting buttons, balances and unlocks can be checked. Each
// test gets a fresh game with a fixed seed and an empty gem balance, and the game is destroyed
// afterwards. Popups are created through the popup manager with data that carries the prize and an
// optional close callback, and a null prize selects the gem variant. Popup fields show what the
// player sees, while the data provider and the prize itself show what was really stored, so many
// tests compare the two.
class RewardPopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessGame::Options o;
        o.assetsDir = zintaro::test::DataDir();
        o.seed = 11;
        game = std::make_unique<HeadlessGame>(std::move(o));
        // The managers are looked up only after some game time, because the main scene is built
        // while the game runs and not in its constructor.
        game->RunFor(0.5);
        ASSERT_NE(PopupManager::Instance(), nullptr);
        ASSERT_NE(ShopManager::Instance(), nullptr);
        // Starting from zero lets later checks use absolute balances, such as 111 after a gem box.
        DataProvider::SetPlayerGems(0);
    }
    void TearDown() override { game.reset(); }

    template <class T, class D>
    T* Open(PopupType type, D data) {
        // The data type must be the one that belongs to the popup type. A popup of another class
        // makes the cast return null, so callers assert on the result before using it.
        BasePopup* popup = PopupManager::Instance()->CreatePopup(type, std::move(data));
        EXPECT_NE(popup, nullptr) << PopupTypeName(type);
        return dynamic_cast<T*>(popup);
    }
    // A prize that only the chest room or the mystery box gives.
    const BaseShopItem* UnownedPrize() const {
        return ShopManager::Instance()->GetRandomManuallyUnlockedItemByTag(false, ItemTag::UnlockedByChectRoomOrMysteryBox);
    }
    std::vector<PopupChestRoomChest*> Chests(PopupChestRoom* room) const {
        std::vector<PopupChestRoomChest*> out;
        // The order is that of the children under the chest parent, so an index in a test is a
        // child position and not a click order.
        for (engine::Transform* child : room->chestParent->children())
            out.push_back(child->gameObject()->GetComponent<PopupChestRoomChest>());
        return out;
    }
    // Watches the whole rewarded video.
    void WatchVideo() {
        // The overlay must already be up when this is called, with no frame run since the press. A
        // failed assertion here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(engine::publisher::Pellmark::IsShowingOverlay());
        ASSERT_TRUE(game->RunUntil([] { return !engine::publisher::Pellmark::IsShowingOverlay(); }, 30.0));
        game->RunFor(0.1);
    }
    // Null counts as not shown, and so does an active object under an inactive parent.
    bool Shown(engine::Component* c) const { return c && c->gameObject()->activeInHierarchy(); }

    std::unique_ptr<HeadlessGame> game;
};

TEST_F(RewardPopupsTest, ThreeChestsClickedAtOnceOpenInClickOrderEachCreditedAtTheEndOfItsOwnOpening) {
    DataProvider::SetPlayerChestKeys(3);
    const BaseShopItem* prize = UnownedPrize();
    ASSERT_NE(prize, nullptr);
    bool closed = false;
    auto* room = Open<PopupChestRoom>(PopupType::ChestRoom, ChestRoomPopupData{prize, [&] { closed = true; }});
    ASSERT_NE(room, nullptr);
    game->RunFor(0.5);
    ASSERT_EQ(room->Keys(), 3);

    std::vector<int> balances, storedKeys;
    const auto chests = Chests(room);
    ASSERT_EQ(chests.size(), 9u);
    // The indices are deliberately out of order, so opening by position instead of by click would
    // give a different list of balances.
    for (int i : {4, 0, 8}) chests[static_cast<size_t>(i)]->OnOpenClicked();
    // The room's own count drops at the click, whereas the stored count sampled below drops as
    // each opening ends.
    EXPECT_EQ(room->Keys(), 0) << "every key is used at the clicks";
    chests[1]->OnOpenClicked();
    EXPECT_TRUE(chests[1]->button->interactable) << "no key left: the click does nothing";

    // Each chest credits its prize when its own opening ends, one after another;
    // the way out comes after the last.
    const bool done = game->RunUntil(
        [&] {
            const int gems = DataProvider::GetPlayerGems();
            // Only a changed balance is recorded, and the stored keys are read at the same moment
            // so the two lists stay paired. A chest holding an item leaves the balance alone and
            // adds no entry, and two credits between two polls would merge into one and fail the
            // comparison.
            if (gems > 0 && (balances.empty() || gems != balances.back())) {
                balances.push_back(gems);
                storedKeys.push_back(DataProvider::GetPlayerChestKeys());
            }
            return Shown(room->continueBtn);
        },
        10.0);
    ASSERT_TRUE(done) << "the continue button after the last key";
    std::vector<int> wanted, wantedKeys;
    int sum = 0, opened = 0;
    for (int i : {4, 0, 8}) {
        const ChestReward& r = chests[static_cast<size_t>(i)]->Reward();
        // An item chest spends a key too, so it is counted although it adds no entry. If the three
        // chests gave 10 gems, the item and 20 gems, the expected balances would be 10 and 30,
        // with 2 and 0 keys stored.
        ++opened;
        if (r.type == ChestReward::RewardType::Gems) {
            wanted.push_back(sum += r.amount);
            wantedKeys.push_back(3 - opened);
        }
    }
    EXPECT_EQ(balances, wanted) << "credited in click order, one at a time";
    // Each chest's prize is stored with the key it spends: a game ended
    // in the room does not open a full room again.
    EXPECT_EQ(storedKeys, wantedKeys);
    EXPECT_TRUE(Shown(room->viewRewardVideoBtn)) << "closed chests remain: more keys are offered";

    room->ClosePopup();
    game->RunFor(0.5);
    EXPECT_TRUE(closed);
    EXPECT_EQ(DataProvider::GetPlayerChestKeys(), 0);
}

TEST_F(RewardPopupsTest, TwoWatchedVideosOpenAllNineChests) {
    DataProvider::SetPlayerChestKeys(3);
    const BaseShopItem* prize = UnownedPrize();
    ASSERT_NE(prize, nullptr);
    auto* room = Open<PopupChestRoom>(PopupType::ChestRoom, ChestRoomPopupData{prize, {}});
    ASSERT_NE(room, nullptr);
    game->RunFor(0.5);
    const auto chests = Chests(room);
    size_t next = 0;
    for (int round = 0; round < 3; ++round) {
        // The index runs on across the rounds: 0 to 2, then 3 to 5, then 6 to 8, so no chest is
        // clicked twice.
        for (int k = 0; k < 3; ++k) chests[next++]->OnOpenClicked();
        ASSERT_TRUE(game->RunUntil([&] { return Shown(room->continueBtn); }, 10.0)) << "round " << round;
        if (round < 2) {
            ASSERT_TRUE(Shown(room->viewRewardVideoBtn));
            // The button can be visible before it accepts a press, so this is a separate wait.
            ASSERT_TRUE(game->RunUntil([&] { return room->viewRewardVideoBtn->interactable; }, 10.0));
            room->OnMoreKeysPressed();
            WatchVideo();
            EXPECT_EQ(room->Keys(), 3);
            // The way out has to hide again here, or the next round's wait for it would end at
            // once, before its chests had opened.
            EXPECT_FALSE(Shown(room->continueBtn));
        }
    }
    EXPECT_FALSE(Shown(room->viewRewardVideoBtn)) << "no prize left: no more keys offered";
    // With an item as the top prize, the other chests together hold 245 gems.
    EXPECT_EQ(DataProvider::GetPlayerGems(), 245);
    EXPECT_TRUE(prize->IsUnlocked());
}

TEST_F(RewardPopupsTest, WithNoItemLeftTheTopPrizeIsGemsAndTheHeaderIconHides) {
    DataProvider::SetPlayerChestKeys(3);
    auto* room = Open<PopupChestRoom>(PopupType::ChestRoom, ChestRoomPopupData{nullptr, {}});
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(Shown(room->headerTopPrizeIcon));
    const int total = std::accumulate(room->unclaimedRewards.begin(), room->unclaimedRewards.end(), 0,
                                      [](int sum, const ChestReward& r) { return sum + r.amount; });
    // The same 245 gems as in a room with an item, plus 666 in place of that item, make 911. The
    // sum is taken before any chest is opened, while no reward has been claimed.
    EXPECT_EQ(total, 245 + 666);
    EXPECT_TRUE(std::none_of(room->unclaimedRewards.begin(), room->unclaimedRewards.end(),
                             [](const ChestReward& r) { return r.type == ChestReward::RewardType::Skin; }));
}

TEST_F(RewardPopupsTest, LeavingWithKeysLeftStoresNone) {
    DataProvider::SetPlayerChestKeys(3);
    auto* room = Open<PopupChestRoom>(PopupType::ChestRoom, ChestRoomPopupData{UnownedPrize(), {}});
    ASSERT_NE(room, nullptr);
    Chests(room)[0]->OnOpenClicked();
    game->RunFor(1.0);
    room->ClosePopup();
    // Two of the three keys were never used. No frame runs after the close, so the stored count
    // must already be cleared when the call returns.
    EXPECT_EQ(DataProvider::GetPlayerChestKeys(), 0);
}

TEST_F(RewardPopupsTest, AGemBoxSaysSoAndOpensTo111Gems) {
    auto* box = Open<PopupMysteryBox>(PopupType::MysteryBox, MysteryBoxPopupData{nullptr, {}});
    ASSERT_NE(box, nullptr);
    game->RunFor(0.3);
    EXPECT_EQ(box->headerText->text, "GEM BOX");
    EXPECT_TRUE(Shown(box->gemCounter));
    ASSERT_TRUE(game->RunUntil([&] { return box->openBtn->interactable; }, 10.0));
    box->OnOpenPressed();
    WatchVideo();
    ASSERT_TRUE(game->RunUntil([&] { return Shown(box->continueBtn); }, 5.0));
    EXPECT_EQ(DataProvider::GetPlayerGems(), 111);
    EXPECT_EQ(box->rewardNameText->text, "111 GEMS");
}

// The shown numbers of a gem counter, frame by frame, until its gems have landed.
std::vector<int> CountUntilLanded(HeadlessGame& game, const PopupGemCounter& counter) {
    // The first sample is taken before any frame, so the front is the number shown at the time of
    // the call. The text must begin with a number, since the conversion throws otherwise.
    std::vector<int> shown{std::stoi(counter.text->text)};
    // The limit of 600 frames, ten seconds at 60 frames a second, keeps gems that never land from
    // hanging the test. The frame that empties the list is still sampled, so the last entry is the
    // settled number.
    for (int frames = 0; !counter.gemAddingParticleSystems.empty() && frames < 600; ++frames) {
        game.Frame();
        shown.push_back(std::stoi(counter.text->text));
    }
    return shown;
}

// Every gem prize of a popup flies into its counter and counts up from the
// balance to the new one, never jumping there at once.
TEST_F(RewardPopupsTest, GemPrizesOfTheChestRoomAndTheGemBoxFlyInAndCountUp) {
    // A balance other than zero tells a count that starts from the old balance apart from one that
    // starts from nothing.
    DataProvider::SetPlayerGems(40);
    DataProvider::SetPlayerChestKeys(1);
    auto* room = Open<PopupChestRoom>(PopupType::ChestRoom, ChestRoomPopupData{nullptr, {}});
    auto* box = Open<PopupMysteryBox>(PopupType::MysteryBox, MysteryBoxPopupData{nullptr, {}});
    ASSERT_TRUE(room && box);
    game->RunFor(0.5);
    struct Case {
        const char* popup;
        std::function<void()> pay;
        PopupGemCounter* counter;
    };
    // Both payments skip the button press: the chest goes straight into the opening queue, and the
    // box is told that its video was completed.
    for (const Case& c : {Case{"chest room", [&] { room->AddToChestOpeningQueue(Chests(room)[0]); }, room->gemCounter},
                          Case{"gem box", [&] { box->OnRewardVideoCompleted(true); }, box->gemCounter}}) {
        SCOPED_TRACE(c.popup);
        ASSERT_NE(c.counter, nullptr);
        // Read anew for each case, because the gem box starts from the balance the chest room
        // left. Its counter, opened before that payment, must show the new balance by then.
        const int before = DataProvider::GetPlayerGems();
        c.pay();
        // The wait stops as soon as the balance rises, while the gems are still flying, so the
        // counter must still show the old number.
        ASSERT_TRUE(game->RunUntil([&] { return DataProvider::GetPlayerGems() > before; }, 5.0));
        const int after = DataProvider::GetPlayerGems();
        ASSERT_FALSE(c.counter->gemAddingParticleSystems.empty()) << "the gems fly";
        const std::vector<int> shown = CountUntilLanded(*game, *c.counter);
        EXPECT_EQ(shown.front(), before);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        // A counter that jumped would show only the two end values and still pass the sorted
        // check. Going from 50 to 161, some number from 51 to 160 has to appear.
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](int n) { return n > before && n < after; }));
        EXPECT_EQ(shown.back(), after);
    }
}

TEST_F(RewardPopupsTest, AnOpenedItemBoxNamesItsPrizeAndItsButtonGoesOnInsteadOfDeclining) {
    const BaseShopItem* prize = UnownedPrize();
    ASSERT_NE(prize, nullptr);
    auto* box = Open<PopupMysteryBox>(PopupType::MysteryBox, MysteryBoxPopupData{prize, {}});
    ASSERT_NE(box, nullptr);
    game->RunFor(1.0);
    EXPECT_EQ(box->continueBtnText->text, "NO, THANKS");
    EXPECT_FALSE(Shown(box->rewardNameText)) << "nothing is named before the box opens";
    box->OnRewardVideoCompleted(true);
    ASSERT_TRUE(game->RunUntil([&] { return Shown(box->continueBtn); }, 5.0));
    EXPECT_TRUE(prize->IsUnlocked());
    EXPECT_TRUE(Shown(box->rewardNameText));
    const std::string kind = prize->ItemType == ShopItemType::Ball ? "NEW BALL: " : "NEW CHARACTER: ";
    EXPECT_EQ(box->rewardNameText->text, kind + prize->itemName);
    EXPECT_EQ(box->continueBtnText->text, "CONTINUE");
}

TEST_F(RewardPopupsTest, ADeclinedMysteryBoxCreditsNothing) {
    const BaseShopItem* prize = UnownedPrize();
    ASSERT_NE(prize, nullptr);
    bool closed = false;
    auto* box = Open<PopupMysteryBox>(PopupType::MysteryBox, MysteryBoxPopupData{prize, [&] { closed = true; }});
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(Shown(box->gemCounter)) << "an item box shows no gem counter";
    game->RunFor(0.5);
    EXPECT_FALSE(Shown(box->continueBtn)) << "the way out comes after 0.8 s";
    // The two waits lie on either side of the 0.8 s delay: at 0.5 s the button is still hidden, at
    // 1.0 s it is there.
    game->RunFor(0.5);
    ASSERT_TRUE(Shown(box->continueBtn));
    box->ClosePopup();
    game->RunFor(0.5);
    EXPECT_TRUE(closed);
    EXPECT_EQ(DataProvider::GetPlayerGems(), 0);
    EXPECT_FALSE(prize->IsUnlocked());
}

// The first watch-video skin whose achievement has goal 3, not yet unlocked.
const AchievementBasedShopItem* SkinOfGoalThree() {
    AchievementManager* achievements = AchievementManager::Instance();
    // Iterating by reference matters, as the returned pointer refers to the entry in the shop's
    // inventory. It must not be used once the game is gone.
    for (const auto& item : ShopManager::Instance()->shopInventory->achievementItems) {
        if (item.IsUnlocked() || item.ItemType != ShopItemType::Skin) continue;
        AchievementProgress* a = achievements->GetAchievement(item.achievementId);
        // Zero progress is required so that one video has to cover the whole goal. With progress
        // at 2 of 3, a single ordinary step would unlock the skin as well.
        if (a && a->goal == 3 && a->currentProgress == 0) return &item;
    }
    return nullptr;
}

TEST_F(RewardPopupsTest, OneWatchedVideoOfTheDailyDiscountUnlocksASkinOfGoalThree) {
    const AchievementBasedShopItem* skin = SkinOfGoalThree();
    ASSERT_NE(skin, nullptr) << "the catalogue has a watch-video skin of goal 3";
    auto* offer = Open<PopupDailyDiscount>(PopupType::DailyDiscount, DailyDiscountData{skin, {}});
    ASSERT_NE(offer, nullptr);
    // Checked before any frame runs, so the date must be stored while the popup is being created.
    EXPECT_EQ(DataProvider::GetLastDiscountDate(), engine::Clock::Current().Today()) << "the offer counts as today's when shown";
    game->RunFor(0.3);
    offer->OnOpenPressed();
    WatchVideo();
    EXPECT_TRUE(skin->IsUnlocked());
    EXPECT_FALSE(Shown(offer->openBtn)) << "one attempt an offer";
    EXPECT_EQ(offer->continueBtnText->text, "CONTINUE");
}

TEST_F(RewardPopupsTest, AClosedDailyDiscountVideoEndsTheOnlyAttempt) {
    const AchievementBasedShopItem* skin = SkinOfGoalThree();
    ASSERT_NE(skin, nullptr);
    auto* offer = Open<PopupDailyDiscount>(PopupType::DailyDiscount, DailyDiscountData{skin, {}});
    ASSERT_NE(offer, nullptr);
    game->RunFor(0.3);
    // Kept from before the attempt, so the last check shows that a video closed early leaves the
    // button's text as it was.
    const std::string label = offer->continueBtnText->text;
    offer->OnOpenPressed();
    ASSERT_TRUE(engine::publisher::Pellmark::IsShowingOverlay());
    // Ends the video before it completes, so the attempt is used up but earns no reward.
    engine::publisher::Pellmark::CloseOverlay();
    game->RunFor(0.2);
    EXPECT_FALSE(skin->IsUnlocked());
    EXPECT_FALSE(Shown(offer->openBtn));
    EXPECT_EQ(offer->continueBtnText->text, label);
}

}  // namespace
