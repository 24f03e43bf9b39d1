/*
 * Switches three optional images from one reward, so at most one icon shows, and the background
 * only together with it.
 */
#include "game/ui/screens/UiWorldBarSeparator.h"

namespace Korvane::Zintaro {

void UiWorldBarSeparator::SetImages(engine::Image* keyImage, engine::Image* mysteryBoxImage,
                                    engine::Image* backgroundImage) {
    key.Reset(keyImage);
    mysteryBox.Reset(mysteryBoxImage);
    background.Reset(backgroundImage);
}

void UiWorldBarSeparator::SetIcon(bool show, LevelCompleteReward reward) {
    // A reward other than these two leaves both flags false, which turns the background off too.
    const bool showKey = show && reward == LevelCompleteReward::Key;
    const bool showBox = show && reward == LevelCompleteReward::MysteryBox;
    if (key) key->SetEnabled(showKey);
    if (mysteryBox) mysteryBox->SetEnabled(showBox);
    if (background) background->SetEnabled(showKey || showBox);
}

}  // namespace Korvane::Zintaro
