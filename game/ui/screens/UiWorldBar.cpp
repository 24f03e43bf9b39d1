#include "game/ui/screens/UiWorldBar.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/services/CrossPlatformVibration.h"

namespace Korvane::Zintaro {

void UiWorldBar::Awake() { RegisterMessage("OnShowAnimationDone", [this] { OnShowAnimationDone(); }); }

void UiWorldBar::SetParts(engine::Text* label, engine::Image* fill, UiWorldBarProgress* separators,
                          engine::Animator* anim) {
    progressLabel.Reset(label);
    bar.Reset(fill);
    progress.Reset(separators);
    animator.Reset(anim);
}

void UiWorldBar::Show(int currentLevel, int totalLevelsInWorld) {
    gameObject()->SetActive(true);
    Setup(currentLevel, totalLevelsInWorld, GetFirstLevelInWorld(currentLevel));
}

void UiWorldBar::ShowAndCountOnWinPanel(int toLevel, int totalLevelsInWorld) {
    DoneCounting = false;
    cachedLevel = toLevel;
    cachedLevelsInWorld = totalLevelsInWorld;
    _countArmed = true;
    Setup(toLevel - 1, totalLevelsInWorld, GetFirstLevelInWorld(toLevel));
}

int UiWorldBar::GetFirstLevelInWorld(int localLevel) {
    const LevelManager* levels = LevelManager::Instance();
    return (levels ? levels->CurrentGlobalLevelId : 1) - localLevel;
}

float UiWorldBar::GetFillAmount(int level, int totalLevels) {
    return totalLevels > 0 ? static_cast<float>(level) / static_cast<float>(totalLevels) : 0.0f;
}

void UiWorldBar::Setup(int level, int totalLevelsInWorld, int globalLevelForFirstLevelInWorld) {
    _countTween.Kill();
    gameObject()->SetActive(true);
    if (progressLabel) progressLabel->text = std::to_string(level) + "/" + std::to_string(totalLevelsInWorld);
    if (bar) bar->fillAmount = GetFillAmount(level, totalLevelsInWorld);
    if (progress) progress->Show(level, totalLevelsInWorld, globalLevelForFirstLevelInWorld);
}

void UiWorldBar::OnShowAnimationDone() {
    if (!_countArmed) return;
    _countArmed = false;
    const bool worldComplete = cachedLevel == cachedLevelsInWorld;
    auto complete = [this, worldComplete] {
        if (worldComplete) {
            if (animator) animator->SetTrigger(NEXT_WORLD_TRIGGER);
            CrossPlatformVibration::SingleVibration(VibrationIntensity::Heavy);
        } else {
            CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
        }
        OnCountingDone();
    };
    if (!bar) {
        complete();
        return;
    }
    engine::Image* fill = bar.get();
    _countTween = engine::Tween::To([fill] { return fill->fillAmount; },
                                    [fill](float v) {
                                        fill->fillAmount = v;
                                        CrossPlatformVibration::SingleVibration(VibrationIntensity::Selection);
                                    },
                                    GetFillAmount(cachedLevel, cachedLevelsInWorld), COUNT_TIME)
                      .SetLink(fill)
                      .OnComplete(complete);
}

}  // namespace Korvane::Zintaro
