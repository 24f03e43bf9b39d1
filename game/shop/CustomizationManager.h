#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/match/Ball.h"
#include "game/match/MatchLinks.h"
#include "game/match/MatchTemplates.h"
#include "game/common/Singleton.h"

namespace engine {
class GameObject;
}

namespace Korvane::Zintaro {

class PlayerLauncher;
class BaseShopItem;

// What the catalogue reads of a skin template before building it. A built
// skin receives the message "InitializeAsPlayable" when it is put on a competitor.
struct SkinInfo {
    std::string skinID;
};

using SkinPrefab = engine::Prefab<engine::GameObject, SkinInfo>;

// The templates of the skins and balls and the selected ones: puts the
// selected skin on the player's character and the selected ball into the
// player's launcher, and dresses the bots.
class CustomizationManager : public Singleton<CustomizationManager>, public MatchOutfitter {
public:
    static constexpr const char* DEFAULT_SKIN = "DefaultSkin";
    static constexpr const char* DEFAULT_BALL = MatchTemplates::DEFAULT_BALL;
    // Out of 100: on level 3 and later, the share of bots that wear a random skin.
    static constexpr int RANDOM_BOT_SKIN_CHANCE = 26;

    engine::Ref<PlayerLauncher> playerLauncher;
    std::vector<SkinPrefab> availableSkins;
    // The attachment point of each competitor's skin, by PlayerType.
    std::vector<engine::Ref<engine::Transform>> playerSlots;
    std::vector<engine::Ref<engine::GameObject>> currentSkins;
    BallFeverFxPrefab ballFeverFxPrefab;
    std::vector<BallPrefab> availableBallls;
    // The object a preview skin holds its ball by, and the point under it where the ball sits.
    static constexpr const char* PREVIEW_HOLD = "PreviewHold";
    static constexpr const char* PREVIEW_HOLD_BALL = "Ball";
    // Where the shop's previews stand.
    engine::Ref<engine::Transform> previewContainer;
    engine::Ref<engine::Transform> ballPreviewContainer;

    static inline engine::Event<const std::string&> onSkinSelected;

    std::string GetCurrentSelectedSkinID() const;
    std::string GetCurrentSelectedBallID() const;

    void CreatePlayableSkin(const std::string& skinID, int slot);
    void CreateRandomPlayableSkin(int slot);
    void CreatePlayableBall(const std::string& ballID);
    // The template of `id`, or that of "DefaultBall" when there is none.
    const BallPrefab* GetBallPrefab(const std::string& id) const;
    const BallPrefab* GetRandomBall() const;
    const SkinPrefab* FindSkin(const std::string& id) const;

    const BallPrefab* SelectedBall() const override { return GetBallPrefab(GetCurrentSelectedBallID()); }
    const BallPrefab* RandomBall() const override { return GetRandomBall(); }
    const BallFeverFxPrefab* BallFeverFx() const override { return ballFeverFxPrefab ? &ballFeverFxPrefab : nullptr; }
    void DressInRandomSkin(PlayerType type) override { CreateRandomPlayableSkin(static_cast<int>(type)); }

    // Makes the id the selected one: the "_SELECTED" tooltip, the item no
    // longer marked as new, the choice stored, onSkinSelected raised.
    void SelectNewSkin(const std::string& skinID);
    void SelectNewBall(const std::string& ballID);
    // ShopManager.onItemUnlocked: remembers the item as the one to wear next.
    void OnItemUnlocked(const BaseShopItem& item);
    // Selects and puts on the skin and ball unlocked last (after a result
    // screen), then forgets them.
    void SelectLastUnlockedSkinsAndBalls();
    // Forgets the pending selections (the shop selects its unlocks itself).
    void ResetSkinAndBallsAutoSelection();

    // The shop's previews: one skin under previewContainer and one ball under
    // ballPreviewContainer at a time. An id with no template is logged and
    // leaves the current preview in place.
    void CreatePreviewSkin(const std::string& skinID);
    void DestroyCurrentPreview();
    void CreatePreviewBall(const std::string& ballID);
    void DestroyCurrentBallPreview();
    engine::GameObject* CurrentSkinPreview() const { return _currentSkinPreview.get(); }
    Ball* CurrentBallPreview() const { return _currentBallPreview.get(); }

    void Awake() override;
    void OnDestroy() override;

private:
    const BallPrefab* FindBall(const std::string& id) const;
    void PutPreviewBallInHands();
    engine::Ref<engine::GameObject> _currentSkinPreview;
    engine::Ref<Ball> _currentBallPreview;
    bool _subscribed = false;
};

}  // namespace Korvane::Zintaro
