/*
 * Adds rewards to a running total and shows it; UpdateText alone changes the label, not the total.
 */
#include "game/ui/screens/UiBonusGemsContainer.h"

#include <string>

namespace Korvane::Zintaro {

void UiBonusGemsContainer::RewardGems(int gems) {
    amount += gems;
    UpdateText(amount);
}

void UiBonusGemsContainer::UpdateText(int gems) {
    if (text) text->text = std::to_string(gems);
}

}  // namespace Korvane::Zintaro
