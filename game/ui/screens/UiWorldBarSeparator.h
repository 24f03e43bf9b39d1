#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/levels/LevelManager.h"

namespace Korvane::Zintaro {

// One mark between two stage steps of the world bar: the reward the level after it pays.
class UiWorldBarSeparator : public engine::Behaviour {
public:
    using LevelCompleteReward = LevelManager::LevelCompleteReward;

    // With `show`, the icon of `reward` on its background (nothing when the level pays
    // nothing); without, every image off.
    void SetIcon(bool show, LevelCompleteReward reward);

    void SetImages(engine::Image* keyImage, engine::Image* mysteryBoxImage, engine::Image* backgroundImage);
    engine::Image* Key() const { return key.get(); }
    engine::Image* MysteryBox() const { return mysteryBox.get(); }
    engine::Image* Background() const { return background.get(); }

private:
    engine::Ref<engine::Image> key;
    engine::Ref<engine::Image> mysteryBox;
    engine::Ref<engine::Image> background;
};

}  // namespace Korvane::Zintaro
