/*
 * Shows how far the player is through a world as a label, a fill and a row of separators. Create
 * builds the bar from its layout and hands it its parts. Show sets a level at once, while
 * ShowAndCountOnWinPanel starts one level back and arms a count. That count waits for the show
 * animation's OnShowAnimationDone message, then moves the fill to the new level and, on the
 * world's last level, raises onWorldCompleted.
 */
#include "game/ui/screens/UiWorldBar.h"

#include <string>

#include "engine/core/DataReader.h"
#include "engine/core/GameObject.h"
#include "engine/automation/EventLog.h"
#include "engine/core/Log.h"
#include "game/services/CrossPlatformVibration.h"
#include "game/ui/screens/ScreenLayout.h"

namespace Korvane::Zintaro {

// Static, so listeners subscribe once for all bars and need no pointer to the one that is showing.
engine::Event<> UiWorldBar::onWorldCompleted;

namespace {
std::string SeparatorPath(int a) { return "Bar/Progress/Separator" + std::to_string(a); }
}  // namespace

// The empty path stands for the layout's root, which must carry the animator that Create reads
// from it. Each separator needs its three images, for example "Bar/Progress/Separator0/Key".
engine::UiLayoutContract UiWorldBar::Contract() {
    using engine::UiFieldKind;
    engine::UiLayoutContract c;
    c.resource = "ui/WorldBar";
    c.fields = {{"", UiFieldKind::Animator}, {"Label", UiFieldKind::Text}, {"Bar/Fill", UiFieldKind::Image},
                {"Bar/Progress", UiFieldKind::Object}};
    for (int a = 0; a < SEPARATOR_COUNT; ++a)
        for (const char* part : {"/Key", "/MysteryBox", "/Background"})
            c.fields.push_back({SeparatorPath(a) + part, UiFieldKind::Image});
    return c;
}

// Builds the bar under the given slot. Layout faults are reported one by one, and the result is
// null when no layout could be loaded, so callers must test it.
UiWorldBar* UiWorldBar::Create(engine::Transform* slot) {
    using engine::UiLayout;
    std::vector<std::string> errors;
    auto layout = ScreenLayout::Load(Contract(), errors);
    for (const auto& e : errors) engine::DataReader::ReportFault(e);
    if (!layout) return nullptr;
    engine::GameObject* root = layout->Build(slot);
    // Separators first: the progress collects them when it wakes.
    for (int a = 0; a < SEPARATOR_COUNT; ++a) {
        engine::GameObject* go = UiLayout::FindObject(root, SeparatorPath(a));
        if (!go) continue;
        go->AddComponent<UiWorldBarSeparator>()->SetImages(UiLayout::Get<engine::Image>(go, "Key"),
                                                           UiLayout::Get<engine::Image>(go, "MysteryBox"),
                                                           UiLayout::Get<engine::Image>(go, "Background"));
    }
    engine::GameObject* progressGo = UiLayout::FindObject(root, "Bar/Progress");
    UiWorldBarProgress* progress = progressGo ? progressGo->AddComponent<UiWorldBarProgress>() : nullptr;
    // The menu may show the bar before the bar's objects wake.
    if (progress) progress->CollectSeparators();
    UiWorldBar* bar = root->AddComponent<UiWorldBar>();
    bar->RegisterAnimationEvents();
    bar->SetParts(UiLayout::Get<engine::Text>(root, "Label"), UiLayout::Get<engine::Image>(root, "Bar/Fill"), progress,
                  root->GetComponent<engine::Animator>());
    return bar;
}

void UiWorldBar::RegisterAnimationEvents() {
    // Keeps a repeated call from registering the message twice.
    if (_eventsRegistered) return;
    _eventsRegistered = true;
    RegisterMessage("OnShowAnimationDone", [this] { OnShowAnimationDone(); });
}

void UiWorldBar::SetParts(engine::Text* label, engine::Image* fill, UiWorldBarProgress* separators,
                          engine::Animator* anim) {
    progressLabel.Reset(label);
    bar.Reset(fill);
    progress.Reset(separators);
    animator.Reset(anim);
}

void UiWorldBar::Show(int currentLevel, int totalLevelsInWorld) {
    // Disarms a count left from an earlier win, so the show animation's message can't start it on
    // a bar that is meant to stand still.
    _countArmed = false;
    gameObject()->SetActive(true);
    Setup(currentLevel, totalLevelsInWorld, GetFirstLevelInWorld(currentLevel));
}

void UiWorldBar::ShowAndCountOnWinPanel(int toLevel, int totalLevelsInWorld) {
    DoneCounting = false;
    cachedLevel = toLevel;
    cachedLevelsInWorld = totalLevelsInWorld;
    _countArmed = true;
    // The bar starts one level short, but the first level is worked out from toLevel, the level
    // that the count will reach. With toLevel 3 of 5, the fill starts at 0.4 and later runs to
    // 0.6.
    Setup(toLevel - 1, totalLevelsInWorld, GetFirstLevelInWorld(toLevel));
}

// Subtracts the level within the world from the global id: global 12 at local level 3 gives 9, the
// id that matches local level 0. Without a level manager, 1 is taken as the global id.
int UiWorldBar::GetFirstLevelInWorld(int localLevel) {
    const LevelManager* levels = LevelManager::Instance();
    return (levels ? levels->CurrentGlobalLevelId : 1) - localLevel;
}

float UiWorldBar::GetFillAmount(int level, int totalLevels) {
    // The casts matter, as whole-number division would turn 2 of 5 into 0. A world without levels
    // gives an empty bar instead of a division by zero.
    return totalLevels > 0 ? static_cast<float>(level) / static_cast<float>(totalLevels) : 0.0f;
}

void UiWorldBar::Setup(int level, int totalLevelsInWorld, int globalLevelForFirstLevelInWorld) {
    // A count still running would go on writing the fill, so it is stopped before the new amount
    // is set.
    _countTween.Kill();
    gameObject()->SetActive(true);
    if (progressLabel) progressLabel->text = std::to_string(level) + "/" + std::to_string(totalLevelsInWorld);
    if (bar) bar->fillAmount = GetFillAmount(level, totalLevelsInWorld);
    if (progress) progress->Show(level, totalLevelsInWorld, globalLevelForFirstLevelInWorld);
}

void UiWorldBar::OnShowAnimationDone() {
    // The message also comes when the bar was opened by Show; only an armed count goes on, and it
    // is disarmed at once so that it runs a single time.
    if (!_countArmed) return;
    _countArmed = false;
    const bool worldComplete = cachedLevel == cachedLevelsInWorld;
    auto complete = [this, worldComplete] {
        // The label tells the stage the fill has reached.
        if (progressLabel) progressLabel->text = std::to_string(cachedLevel) + "/" + std::to_string(cachedLevelsInWorld);
        if (worldComplete) {
            if (animator) animator->SetTrigger(NEXT_WORLD_TRIGGER);
            CrossPlatformVibration::SingleVibration(VibrationIntensity::Heavy);
            // A banner from an earlier world is destroyed before the new one is made, so two never
            // overlap.
            if (_banner) engine::Destroy(_banner->gameObject());
            _banner.Reset(UiWorldBarBanner::Create(transform()));
            engine::EventLog::Record("worldCompleted");
            onWorldCompleted.Raise();
        } else {
            CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
        }
        OnCountingDone();
    };
    // With no fill image there is nothing to animate, but the label, the vibration, the world's
    // completion and OnCountingDone must still happen.
    if (!bar) {
        complete();
        return;
    }
    engine::Image* fill = bar.get();
    // The getter and setter hold a plain pointer to the image, which is why the tween is linked to
    // it. The setter also gives a light vibration with each step.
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
