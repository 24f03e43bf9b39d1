/*
 * Runs a room of closed chests in which keys are spent to reveal prizes dealt from a shuffled
 * list. OnLayoutBuilt finds the widgets and makes the chest and key components, and Init then
 * deals the prizes and loads the keys. A click goes from the chest to the room's queue, and from
 * there back to the chest's Open. The end of the clip returns to OnChestOpened, which credits the
 * prize and opens the next chest in the queue. Once the queue and the keys have both run out,
 * EndOfKeys offers a video for more keys and a way to leave.
 */
#include "game/shop/PopupChestRoom.h"

#include <algorithm>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/publisher/Pellmark.h"
#include "game/progression/DataProvider.h"
#include "game/shop/ChestRewardStorage.h"
#include "game/services/CrossPlatformVibration.h"
#include "game/shop/BaseShopItem.h"
#include "game/shop/ItemIcons.h"
#include "game/shop/PopupGemCounter.h"
#include "game/shop/RewardPopups.h"
#include "game/shop/ShopManager.h"

namespace Korvane::Zintaro {

using engine::publisher::Pellmark;
using Data::DataProvider;

namespace {

void Buzz() { CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium); }

// Switches the whole object of the widget, not just the component. A null widget is ignored, so
// callers need no check for parts the layout lacks.
void Show(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

// Both constants describe the layout to Contract(). OnLayoutBuilt uses the path but takes whatever
// children it finds there.
constexpr const char* CHESTS = "Panel/Chests";
constexpr int CHEST_COUNT = 9;

}  // namespace

// ---------------------------------------------------------------- chest

void PopupChestRoomChest::Awake() {
    button = GetComponent<engine::Button>();
    animator = GetComponent<engine::Animator>();
    // Climbs from the chest towards the root and stops at the first ancestor that carries the
    // room, so the layout may nest chests at any depth. If none is found, chestRoom stays null and
    // clicks do nothing.
    engine::Transform* room = transform()->parent();
    while (room && !chestRoom) {
        chestRoom = room->gameObject()->GetComponent<PopupChestRoom>();
        room = room->parent();
    }
    RegisterMessage("OnOpenAnimationDone", [this] { OnOpenAnimationDone(); });
    if (button) button->onClick.Subscribe(this, &PopupChestRoomChest::OnOpenClicked);
}

void PopupChestRoomChest::OnOpenClicked() {
    if (!chestRoom || chestRoom->Keys() < 1) return;
    // Disabled before queueing, so a second click while the chest waits its turn cannot spend
    // another key on it.
    if (button) button->interactable = false;
    chestRoom->AddToChestOpeningQueue(this);
}

void PopupChestRoomChest::Open(const ChestReward& reward) {
    Buzz();
    onOpened.Raise(reward);
    // Stored before the clip is triggered, because OnChestOpened reads it through Reward() when
    // the clip ends. Without an animator that happens inside this very call.
    _reward = reward;
    if (animator) animator->SetTrigger("Open");
    if (reward.type == ChestReward::RewardType::Skin) {
        Show(rewardGemText, false);
        Show(rewardGem, false);
        if (rewardSkin && chestRoom && chestRoom->data.topRewardItem)
            rewardSkin->sprite = ItemIcons::For(*chestRoom->data.topRewardItem);
        Show(rewardSkin, true);
    } else {
        // A gem prize of 25 reads "+ 25". The gem widgets are left as they are here, and only the
        // skin picture is hidden.
        if (rewardGemText) rewardGemText->text = "+ " + std::to_string(reward.amount);
        Show(rewardSkin, false);
    }
    // A chest without its opening clip opens at once, so the room never waits for it.
    if (!animator) OnOpenAnimationDone();
}

void PopupChestRoomChest::OnOpenAnimationDone() {
    if (chestRoom) chestRoom->OnChestOpened();
}

// ---------------------------------------------------------------- keys

void PopupChestRoomKeys::Awake() {
    // The key pointers have to be set by the time this runs, since they are copied into the array
    // that the animations use. The scale of the first key serves as the resting size of all three.
    keys = {key1, key2, key3};
    if (key1) keyScaleStd = key1->localScale();
}

// keysLeft is the count after the key was spent, which is also the index of the icon to shrink.
// Going from 3 keys to 2 passes 2 and shrinks key3, and the last key passes 0 and shrinks key1. A
// count outside the array is ignored, so holding more than three keys animates nothing until the
// count falls below three.
void PopupChestRoomKeys::OnKeyUsed(int keysLeft) {
    // A grow-back still under way is finished first, otherwise it could go on scaling up the icon
    // that is about to shrink.
    if (addSequence.IsPlaying()) addSequence.Complete();
    if (keysLeft < 0 || keysLeft >= static_cast<int>(keys.size()) || !keys[static_cast<size_t>(keysLeft)]) return;
    engine::Tween::Scale(keys[static_cast<size_t>(keysLeft)], engine::Vector3(0.0f), KEY_USED_SECONDS)
        .SetEase(engine::Ease::InOutSine)
        .SetUpdate(true)
        .SetLink(this);
}

void PopupChestRoomKeys::OnKeysAdded() {
    // The icons grow one after another in the order of the array, so three of them take 3 x 0.2 =
    // 0.6 seconds. Missing icons are left out and take no time.
    addSequence = engine::Sequence::Create();
    for (engine::Transform* key : keys)
        if (key)
            addSequence.Append(engine::Tween::Scale(key, keyScaleStd, KEY_ADDED_SECONDS).SetEase(engine::Ease::OutQuint));
    addSequence.SetUpdate(true).SetLink(this);
}

// ---------------------------------------------------------------- room

engine::UiLayoutContract PopupChestRoom::Contract() {
    // Names the parts that OnLayoutBuilt and the chests look for. A path changed here has to be
    // changed there as well.
    engine::UiLayoutContract c;
    c.resource = "ui/ChestRoom";
    c.handlers = Handlers().names();
    using K = engine::UiFieldKind;
    c.fields = {{"Panel/Gems", K::Object},   {"Panel/Keys/Key1", K::Object}, {"Panel/Keys/Key2", K::Object},
                {"Panel/Keys/Key3", K::Object},    {CHESTS, K::Object},      {"Panel/Header/TopPrize", K::Image},
                {"Panel/MoreKeys", K::Button},     {"Panel/Continue", K::Button}};
    for (int i = 0; i < CHEST_COUNT; ++i) {
        // Chests are numbered from 0, Chest0 to Chest8, while the key icons are numbered from 1.
        const std::string chest = std::string(CHESTS) + "/Chest" + std::to_string(i);
        c.fields.push_back({chest, K::Button});
        c.fields.push_back({chest, K::Animator});
        c.fields.push_back({chest + "/Reward/RewardGemText", K::Text});
        c.fields.push_back({chest + "/Reward/RewardGem", K::Image});
        c.fields.push_back({chest + "/Reward/RewardSkin", K::Image});
    }
    return c;
}

const engine::UiHandlerTable<PopupChestRoom>& PopupChestRoom::Handlers() {
    // A local static, so the table is built on the first call and shared by every room afterwards.
    // Its names also go into Contract().
    static const auto table = engine::UiHandlerTable<PopupChestRoom>()
                                  .On("OnMoreKeysPressed", &PopupChestRoom::OnMoreKeysPressed)
                                  .On("ClosePopup", &PopupChestRoom::ClosePopup);
    return table;
}

void PopupChestRoom::OnLayoutBuilt(engine::GameObject* root) {
    using engine::UiLayout;
    Type = PopupType::ChestRoom;
    if (engine::GameObject* gems = UiLayout::FindObject(root, "Panel/Gems")) gemCounter = RewardPopups::AttachGemCounter(gems);
    viewRewardVideoBtn = UiLayout::Get<engine::Button>(root, "Panel/MoreKeys");
    continueBtn = UiLayout::Get<engine::Button>(root, "Panel/Continue");
    headerTopPrizeIcon = UiLayout::Get<engine::Image>(root, "Panel/Header/TopPrize");
    if (engine::GameObject* keysObject = UiLayout::FindObject(root, "Panel/Keys")) {
        keysDisplay = keysObject->AddComponent<PopupChestRoomKeys>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* key = UiLayout::FindObject(keysObject, "Key" + std::to_string(i + 1));
            (i == 0 ? keysDisplay->key1 : i == 1 ? keysDisplay->key2 : keysDisplay->key3) = key ? key->transform() : nullptr;
        }
    }
    engine::GameObject* chests = UiLayout::FindObject(root, CHESTS);
    chestParent = chests ? chests->transform() : nullptr;
    if (!chestParent) return;
    for (engine::Transform* child : chestParent->children()) {
        auto* chest = child->gameObject()->AddComponent<PopupChestRoomChest>();
        chest->rewardGemText = UiLayout::Get<engine::Text>(child->gameObject(), "Reward/RewardGemText");
        chest->rewardGem = UiLayout::Get<engine::Image>(child->gameObject(), "Reward/RewardGem");
        chest->rewardSkin = UiLayout::Get<engine::Image>(child->gameObject(), "Reward/RewardSkin");
    }
    // Each opened chest takes one prize from the dealt list, so a chest beyond that number would
    // have nothing to give.
    if (chestParent->childCount() > static_cast<int>(rewards.size()))
        engine::Log::Error("PopupChestRoom: {} chests for {} prizes", chestParent->childCount(), rewards.size());
}

void PopupChestRoom::Init(const std::any& initData, PopupManager* popupManager) {
    Buzz();
    BasePopup::Init(initData, popupManager);
    // The pointer form of any_cast gives null for another type instead of throwing, and data then
    // keeps what it held.
    if (const auto* d = std::any_cast<ChestRoomPopupData>(&initData)) data = *d;

    if (data.topRewardItem) {
        if (headerTopPrizeIcon) headerTopPrizeIcon->sprite = ItemIcons::For(*data.topRewardItem);
    } else {
        auto skin = std::find_if(rewards.begin(), rewards.end(),
                                 [](const ChestReward& r) { return r.type == ChestReward::RewardType::Skin; });
        // The skin entry is replaced in place, so the number of prizes still matches the chests.
        // With the default list TopPrize() returns null from then on.
        if (skin != rewards.end()) *skin = {ChestReward::RewardType::Gems, gemRewardWhenNoSkin};
        Show(headerTopPrizeIcon, false);
    }

    // Shuffled with a generator of the room's own, seeded from the run's side
    // stream: the shared generator's sequence (bots, stages) stays untouched,
    // and a replay of the run deals the same chests.
    std::mt19937 own(engine::Random::Side().NextUInt());
    std::uniform_real_distribution<double> key(0.0, 1.0);
    std::vector<std::pair<double, ChestReward>> keyed;
    for (const ChestReward& r : rewards) keyed.emplace_back(key(own), r);
    // Ordering by random keys shuffles the prizes: keys 0.7, 0.2 and 0.5 for prizes A, B and C
    // deal B, C, A. Equal keys keep the order of the list.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    unclaimedRewards.clear();
    for (const auto& [k, r] : keyed) unclaimedRewards.push_back(r);

    chestsOpening.clear();
    // The room counts down its own copy, and ClosePopup writes the stored number.
    _keys = DataProvider::GetPlayerChestKeys();
    Show(continueBtn, false);
    Show(viewRewardVideoBtn, false);
}

void PopupChestRoom::Update() {
    // EndOfKeys may show the button before a video is ready, so a visible but disabled button is
    // checked again each frame.
    if (viewRewardVideoBtn && viewRewardVideoBtn->gameObject()->activeSelf() && !viewRewardVideoBtn->interactable &&
        Pellmark::IsRewardedVideoAvailable())
        viewRewardVideoBtn->interactable = true;
}

// The pointer leads into rewards and is good only until that vector changes. Null means that no
// skin is among the prizes.
const ChestReward* PopupChestRoom::TopPrize() const {
    for (const ChestReward& r : rewards)
        if (r.type == ChestReward::RewardType::Skin) return &r;
    return nullptr;
}

void PopupChestRoom::AddToChestOpeningQueue(PopupChestRoomChest* chest) {
    _keys = std::max(0, _keys - 1);
    if (keysDisplay) keysDisplay->OnKeyUsed(_keys);
    if (chestsOpening.empty()) {
        // Queued before it opens, because a chest without an animator finishes at once and
        // OnChestOpened expects to find it at the front.
        chestsOpening.emplace_back(chest);
        OpenChest(chest);
        return;
    }
    // A chest is already opening, so this one only waits; OnChestOpened starts it when its turn
    // comes.
    const bool queued = std::any_of(chestsOpening.begin(), chestsOpening.end(),
                                    [chest](const engine::Ref<PopupChestRoomChest>& c) { return c.get() == chest; });
    if (!queued) chestsOpening.emplace_back(chest);
}

void PopupChestRoom::OpenChest(PopupChestRoomChest* chest) {
    if (!chest || unclaimedRewards.empty()) return;
    // Copied before pop_front, which destroys the element. Prizes go out in the order chests open,
    // whichever chest was picked.
    const ChestReward reward = unclaimedRewards.front();
    unclaimedRewards.pop_front();
    chest->Open(reward);
}

void PopupChestRoom::OnChestOpened() {
    Buzz();
    if (chestsOpening.empty()) return;
    engine::Ref<PopupChestRoomChest> opened = chestsOpening.front();
    chestsOpening.pop_front();
    if (opened) {
        const ChestReward& reward = opened->Reward();
        // The callback borrows the reward and the chest by reference, so it must run before this
        // function returns. GemsRewarded adds to the balance itself, which is why AddPlayerGems is
        // called only when there is no counter.
        ChestRewardStorage::CreditChest([&] {
            if (reward.type == ChestReward::RewardType::Skin) {
                if (data.topRewardItem)
                    if (ShopManager* shop = ShopManager::Instance()) shop->ManuallyUnlockItem(*data.topRewardItem);
            } else if (gemCounter) {
                gemCounter->GemsRewarded(PopupGemCounter::ScreenPointOf(opened->transform()), reward.amount);
            } else {
                DataProvider::AddPlayerGems(reward.amount);
            }
        });
    }
    if (!chestsOpening.empty()) {
        // The next chest stays at the front until its own clip ends, so clicks made meanwhile line
        // up behind it. The end of the keys is considered only when no chest is waiting.
        OpenChest(chestsOpening.front().get());
    } else if (_keys == 0) {
        StartCoroutine(EndOfKeys());
    }
}

engine::Routine PopupChestRoom::EndOfKeys() {
    co_await engine::WaitForSeconds(END_OF_KEYS_WAIT);
    // After three of nine chests six prizes remain, so the video is offered at 0.4 seconds and
    // Continue follows at 1.2. With no prize left, Continue comes at 0.4 seconds without an offer.
    if (!unclaimedRewards.empty() && viewRewardVideoBtn) {
        Show(viewRewardVideoBtn, true);
        viewRewardVideoBtn->interactable = Pellmark::IsRewardedVideoAvailable();
        co_await engine::WaitForSeconds(CONTINUE_AFTER_MORE_KEYS);
    }
    Show(continueBtn, true);
}

void PopupChestRoom::OnMoreKeysPressed() {
    Buzz();
    // The video can outlast the popup, so the callback holds a Ref and does nothing once the room
    // is gone.
    engine::Ref<PopupChestRoom> self(this);
    Pellmark::ShowRewardedVideo(
        [self](bool success) {
            if (self) self->OnRewardVideoCompleted(success);
        },
        VIDEO_PLACEMENT);
    if (viewRewardVideoBtn) viewRewardVideoBtn->interactable = false;
}

void PopupChestRoom::OnRewardVideoCompleted(bool success) {
    if (!success) {
        if (viewRewardVideoBtn) viewRewardVideoBtn->interactable = Pellmark::IsRewardedVideoAvailable();
        return;
    }
    Buzz();
    // Set rather than added, as the offer is made only when the count is zero.
    _keys = KEYS_PER_VIDEO;
    if (keysDisplay) keysDisplay->OnKeysAdded();
    // EndOfKeys may still be waiting to show Continue, which would then appear in the middle of
    // the new round.
    StopAllCoroutines();
    Show(viewRewardVideoBtn, false);
    Show(continueBtn, false);
}

void PopupChestRoom::ClosePopup() {
    Buzz();
    // Keys left unused are given up here, before the close callback is handed on.
    DataProvider::SetPlayerChestKeys(0);
    HidePopup(data.onCloseCallback);
}

}  // namespace Korvane::Zintaro
