/*
 * Spreads the separators along the bar: the list taken from the children is reused at each Show,
 * which hides the surplus ones, places the rest by their anchors and picks their icons.
 */
#include "game/ui/screens/UiWorldBarProgress.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Korvane::Zintaro {

void UiWorldBarProgress::CollectSeparators() {
    separators.clear();
    for (UiWorldBarSeparator* s : gameObject()->GetComponentsInChildren<UiWorldBarSeparator>(true))
        separators.emplace_back(s);
}

void UiWorldBarProgress::Show(int level, int totalLevels, int globalLevelForFirstLevelInWorld) {
    gameObject()->SetActive(true);
    for (size_t i = 0; i < separators.size(); ++i) {
        UiWorldBarSeparator* separator = separators[i].get();
        if (!separator) continue;
        const int a = static_cast<int>(i);
        // With a `totalLevels` of 1 or less none is active, so the division below never meets
        // zero.
        const bool active = a < totalLevels - 1;
        separator->gameObject()->SetActive(active);
        if (!active) continue;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(separator->transform())) {
            const float x = static_cast<float>(a + 1) / static_cast<float>(totalLevels);
            rect->anchorMin.x = x;
            rect->anchorMax.x = x;
            rect->anchoredPosition.x = 0.0f;
        }
        // With 2 of 5 passed and a first level of 11, separator 2 asks for level 14's reward.
        separator->SetIcon(a >= level, LevelManager::RewardForReachingLevel(globalLevelForFirstLevelInWorld + a + 1));
    }
}

}  // namespace Korvane::Zintaro
