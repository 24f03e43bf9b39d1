#pragma once
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/screens/UiWorldBarBanner.h"
#include "game/ui/screens/UiWorldBarProgress.h"

namespace Korvane::Zintaro {

// How far the player has come through the stages of the current world: a fill
// bar, "passed/total" and the separators with the rewards ahead. The menu shows
// it at rest; the win screen shows it one stage back and counts it up by one
// when the bar's appearance animation ends (its clip calls OnShowAnimationDone).
class UiWorldBar : public engine::Behaviour {
public:
    static constexpr float COUNT_TIME = 0.25f;  // seconds of the count-up
    static constexpr const char* NEXT_WORLD_TRIGGER = "NextWorld";

    static constexpr int SEPARATOR_COUNT = 4;  // a world has at most five stages
    // Raised when a win screen's count-up fills the bar: the world is
    // complete. The banner is up by then; sound and other effects bind here.
    static engine::Event<> onWorldCompleted;

    // The layout file (ui/WorldBar) and the objects the bar finds in it.
    static engine::UiLayoutContract Contract();
    // Builds the bar from its layout into `slot` (it fills the slot's rectangle);
    // none, with the faults logged, when the layout is faulty.
    static UiWorldBar* Create(engine::Transform* slot);

    void Awake() override { RegisterAnimationEvents(); }
    // The appearance animation's end calls OnShowAnimationDone by name.
    void RegisterAnimationEvents();

    // The menu's bar: `currentLevel` stages passed of `totalLevelsInWorld`. No count-up follows.
    void Show(int currentLevel, int totalLevelsInWorld);
    // The win screen's bar: shows `toLevel` - 1 and arms the count-up to `toLevel`.
    void ShowAndCountOnWinPanel(int toLevel, int totalLevelsInWorld);
    // The global level id of the world's first stage, when `localLevel` is the
    // stage index of the current global level.
    static int GetFirstLevelInWorld(int localLevel);
    void Setup(int level, int totalLevelsInWorld, int globalLevelForFirstLevelInWorld);
    static float GetFillAmount(int level, int totalLevels);

    // The end of the appearance animation: runs the armed count-up, if any.
    void OnShowAnimationDone();
    void OnCountingDone() { DoneCounting = true; }
    // The banner of the completed world while it is shown, else none.
    UiWorldBarBanner* Banner() const { return _banner.get(); }

    // The count-up has ended (false from ShowAndCountOnWinPanel until then).
    bool DoneCounting = false;

    void SetParts(engine::Text* label, engine::Image* fill, UiWorldBarProgress* separators, engine::Animator* anim);
    engine::Text* ProgressLabel() const { return progressLabel.get(); }
    engine::Image* Bar() const { return bar.get(); }
    UiWorldBarProgress* Progress() const { return progress.get(); }

private:
    engine::Ref<engine::Text> progressLabel;
    engine::Ref<engine::Image> bar;
    engine::Ref<UiWorldBarProgress> progress;
    engine::Ref<engine::Animator> animator;
    int cachedLevel = 0;
    int cachedLevelsInWorld = 0;
    // Set by ShowAndCountOnWinPanel and taken by the next OnShowAnimationDone, so
    // a bar shown at rest never counts, whatever its animation calls.
    bool _countArmed = false;
    bool _eventsRegistered = false;
    engine::Tween _countTween;
    engine::Ref<UiWorldBarBanner> _banner;
};

}  // namespace Korvane::Zintaro
