/*
 * Keeps the selected skin and ball, builds the ones worn in a match and builds the shop's
 * previews. Selecting only stores an id and raises an event; CreatePlayableSkin and
 * CreatePlayableBall do the building, so callers that want the change seen at once call both, as
 * SelectLastUnlockedSkinsAndBalls does. Unlocks reach OnItemUnlocked as events and wait in the
 * store until that method uses them or ResetSkinAndBallsAutoSelection drops them. The two previews
 * are separate objects, tied together by PutPreviewBallInHands.
 */
#include "game/shop/CustomizationManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "game/levels/LevelManager.h"
#include "game/match/PlayerLauncher.h"
#include "game/common/StoredKeys.h"
#include "game/services/LocalizationController.h"
#include "game/shop/ShopManager.h"
#include "game/ui/framework/Popups.h"

namespace Korvane::Zintaro {

void CustomizationManager::Awake() {
    Singleton<CustomizationManager>::Awake();
    if (!IsRegisteredInstance()) return;
    // Slot 0 is the human player's; the bots' slots are filled through CreateRandomPlayableSkin.
    CreatePlayableSkin(GetCurrentSelectedSkinID(), 0);
    ShopManager::onItemUnlocked.Subscribe(this, &CustomizationManager::OnItemUnlocked);
    _subscribed = true;
}

void CustomizationManager::OnDestroy() {
    DestroyCurrentPreview();
    DestroyCurrentBallPreview();
    // The event is a static of ShopManager and outlives this object, so a subscription left behind
    // would call a destroyed manager. The flag limits this to an instance that did subscribe in
    // Awake.
    if (_subscribed) ShopManager::onItemUnlocked.Unsubscribe(this, &CustomizationManager::OnItemUnlocked);
    _subscribed = false;
}

namespace {
void ShowSelectedTooltip() {
    if (PopupManager* popups = PopupManager::Instance())
        popups->CreateTooltip(LocalizationController::Translate("_SELECTED"));
}
}  // namespace

void CustomizationManager::SelectNewSkin(const std::string& skinID) {
    ShowSelectedTooltip();
    if (ShopManager* shop = ShopManager::Instance()) shop->MarkItemAsUsed(skinID, ShopItemType::Skin);
    // Stored before the event is raised, so a listener that asks for the current skin already gets
    // the new one.
    StoredKeys::Set(StoredKeys::CURRENT_SKIN, skinID);
    onSkinSelected.Raise(skinID);
}

void CustomizationManager::SelectNewBall(const std::string& ballID) {
    if (ShopManager* shop = ShopManager::Instance()) shop->MarkItemAsUsed(ballID, ShopItemType::Ball);
    ShowSelectedTooltip();
    StoredKeys::Set(StoredKeys::CURRENT_BALL, ballID);
    // Balls raise the same event as skins, so listeners receive ids of both kinds.
    onSkinSelected.Raise(ballID);
}

// One pending id is kept for each kind, and a later unlock replaces an earlier one: after skins A
// and B, only B waits to be worn. Any type other than Skin goes to the ball's key.
void CustomizationManager::OnItemUnlocked(const BaseShopItem& item) {
    StoredKeys::Set(item.ItemType == ShopItemType::Skin ? StoredKeys::AUTO_SELECT_SKIN : StoredKeys::AUTO_SELECT_BALL,
                    item.itemId);
}

void CustomizationManager::SelectLastUnlockedSkinsAndBalls() {
    if (auto skin = StoredKeys::Get(StoredKeys::AUTO_SELECT_SKIN)) {
        SelectNewSkin(*skin);
        CreatePlayableSkin(GetCurrentSelectedSkinID(), 0);
    }
    if (auto ball = StoredKeys::Get(StoredKeys::AUTO_SELECT_BALL)) {
        SelectNewBall(*ball);
        CreatePlayableBall(GetCurrentSelectedBallID());
    }
    // Without this the same unlocks would be selected again at the next call, over whatever the
    // player chose in between.
    ResetSkinAndBallsAutoSelection();
}

void CustomizationManager::ResetSkinAndBallsAutoSelection() {
    StoredKeys::Delete(StoredKeys::AUTO_SELECT_SKIN);
    StoredKeys::Delete(StoredKeys::AUTO_SELECT_BALL);
}

std::string CustomizationManager::GetCurrentSelectedSkinID() const { return StoredKeys::Get(StoredKeys::CURRENT_SKIN); }
std::string CustomizationManager::GetCurrentSelectedBallID() const { return StoredKeys::Get(StoredKeys::CURRENT_BALL); }

// The result points into availableSkins, so it must not be kept across a change to that list.
const SkinPrefab* CustomizationManager::FindSkin(const std::string& id) const {
    for (const auto& s : availableSkins)
        if (s.info.skinID == id) return &s;
    return nullptr;
}

void CustomizationManager::CreatePlayableSkin(const std::string& skinID, int slot) {
    const SkinPrefab* skin = FindSkin(skinID);
    if (!skin) {
        engine::Log::Error("SKIN {} can't be found", skinID);
        // An unknown id also resets the stored selection, so the next read gives a default that
        // can be built. When the default has no template either, nothing is built and the slot
        // keeps what it wears.
        StoredKeys::Set(StoredKeys::CURRENT_SKIN, DEFAULT_SKIN);
        skin = FindSkin(DEFAULT_SKIN);
        if (!skin) return;
    }
    if (slot < 0 || slot >= static_cast<int>(playerSlots.size())) return;
    // Grown to the length of playerSlots, so that the slot checked above is a valid index here
    // too; skins already worn keep their places.
    if (currentSkins.size() < playerSlots.size()) currentSkins.resize(playerSlots.size());
    auto& worn = currentSkins[static_cast<size_t>(slot)];
    if (worn) engine::Destroy(worn.get());
    engine::GameObject* instance = engine::Instantiate(*skin, playerSlots[static_cast<size_t>(slot)].get());
    worn = instance;
    if (instance) instance->SendMessage("InitializeAsPlayable");
}

// Bots wear the first skin of the list unless the level and the roll both allow a random one. The
// random pick covers the whole list, so it can land on the first skin as well.
void CustomizationManager::CreateRandomPlayableSkin(int slot) {
    if (availableSkins.empty()) return;
    const SkinPrefab* skin = &availableSkins.front();
    const LevelManager* levels = LevelManager::Instance();
    // The first level id to pass is 3. A roll of 25 passes and 26 does not, which gives 26 chances
    // in 100.
    if (levels && levels->CurrentGlobalLevelId > 2 && engine::Random::Range(0, 100) < RANDOM_BOT_SKIN_CHANCE)
        skin = &availableSkins[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(availableSkins.size())))];
    CreatePlayableSkin(skin->info.skinID, slot);
}

const BallPrefab* CustomizationManager::FindBall(const std::string& id) const {
    for (const auto& b : availableBallls)
        if (b.info.ballSkinID == id) return &b;
    return nullptr;
}

void CustomizationManager::CreatePlayableBall(const std::string& ballID) {
    const BallPrefab* ball = FindBall(ballID);
    if (!ball) {
        engine::Log::Error("ball {} can't be found", ballID);
        StoredKeys::Set(StoredKeys::CURRENT_BALL, DEFAULT_BALL);
        ball = FindBall(DEFAULT_BALL);
        if (!ball) return;
    }
    if (playerLauncher) playerLauncher->InitializeNewBallSkin(*ball);
}

// Finds the id and the default in a single pass. Unlike CreatePlayableBall it neither logs nor
// changes the stored selection, and it returns null when the list holds neither, so callers must
// check.
const BallPrefab* CustomizationManager::GetBallPrefab(const std::string& id) const {
    const BallPrefab* fallback = nullptr;
    for (const auto& b : availableBallls) {
        if (b.info.ballSkinID == id) return &b;
        if (b.info.ballSkinID == DEFAULT_BALL) fallback = &b;
    }
    return fallback;
}

const BallPrefab* CustomizationManager::GetRandomBall() const {
    if (availableBallls.empty()) return nullptr;
    return &availableBallls[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(availableBallls.size())))];
}

}  // namespace Korvane::Zintaro

namespace Korvane::Zintaro {

void CustomizationManager::CreatePreviewSkin(const std::string& skinID) {
    const SkinPrefab* skin = FindSkin(skinID);
    if (!skin) {
        engine::Log::Error("SKIN {} can't be found", skinID);
        return;
    }
    DestroyCurrentPreview();
    engine::GameObject* instance = engine::Instantiate(*skin, previewContainer.get());
    _currentSkinPreview = instance;
    if (instance) instance->SendMessage("InitializeAsPreview");
    // A ball already on show was placed for the previous skin and has to move to the new one's
    // hands.
    PutPreviewBallInHands();
}

// The preview skin offers a point in its hands (a skin without one leaves the ball where its spot is).
void CustomizationManager::PutPreviewBallInHands() {
    if (!_currentBallPreview) return;
    // The path searched under the skin is "PreviewHold/Ball".
    engine::Transform* hold = _currentSkinPreview ? _currentSkinPreview->transform()->Find(std::string(PREVIEW_HOLD) + "/" + PREVIEW_HOLD_BALL) : nullptr;
    engine::Transform* ball = _currentBallPreview->transform();
    // The ball takes the first position available: the hands, then its container, then where it
    // already is. Only the position is copied and the ball is not made a child of the skin, so
    // replacing the skin does not destroy it.
    ball->SetPosition(hold ? hold->position() : ballPreviewContainer ? ballPreviewContainer->position() : ball->position());
}

void CustomizationManager::DestroyCurrentPreview() {
    if (_currentSkinPreview) engine::Destroy(_currentSkinPreview.get());
    _currentSkinPreview.Reset(nullptr);
}

void CustomizationManager::CreatePreviewBall(const std::string& ballID) {
    const BallPrefab* ball = FindBall(ballID);
    if (!ball) {
        engine::Log::Error("ballToBuild {} can't be found", ballID);
        return;
    }
    DestroyCurrentBallPreview();
    engine::Transform* parent = ballPreviewContainer.get();
    Ball* instance = parent ? engine::Instantiate(*ball, parent->position(), parent->rotation(), parent)
                            : engine::Instantiate(*ball);
    _currentBallPreview = instance;
    // A preview is looked at, never thrown: it stays where it is put, and turning leaves no trail.
    if (engine::Rigidbody* body = instance ? instance->Body() : nullptr) {
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
    }
    if (engine::TrailRenderer* trail = instance ? instance->trail.get() : nullptr) {
        trail->emitting = false;
        trail->Clear();
    }
    // Both preview builders end with this call, so skin and ball can be created in either order.
    PutPreviewBallInHands();
}

void CustomizationManager::DestroyCurrentBallPreview() {
    // The reference is to the Ball component, so its whole game object is destroyed, not the
    // component alone.
    if (_currentBallPreview) engine::Destroy(_currentBallPreview->gameObject());
    _currentBallPreview.Reset(nullptr);
}

}  // namespace Korvane::Zintaro
