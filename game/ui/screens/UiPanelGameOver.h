#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"

namespace engine {
class Localization;
}

namespace Korvane::Zintaro {

// After a match a bot won: a random lose text, the winner's name and flag, and
// one second after the fade-in the offer to skip the level with a video or to
// go back to the menu (after an interstitial) and play it again.
class UiPanelGameOver : public MUI::MView<UiPanelType> {
public:
    static constexpr float BUTTONS_DELAY = 1.0f;  // game-clock seconds after the fade-in
    static constexpr const char* VIDEO_PLACEMENT = "skiplevel";
    // Where the lose texts' keys are listed: {"loseTexts": ["_LOSE_SO_CLOSE", ...]}.
    static constexpr const char* LOSE_TEXTS = "ui/texts/LoseTexts";

    std::vector<std::string> loseTexts;  // localisation keys
    engine::Ref<engine::Text> mainLabel;
    engine::Ref<engine::Text> winnerLabel;
    engine::Ref<engine::Image> flagIcon;
    engine::Ref<engine::GameObject> popupContainer;

    UiPanelType Type() const override { return UiPanelType::GameOver; }

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<UiPanelGameOver>& Handlers();
    void OnLayoutBuilt(const engine::UiLayout& layout);
    // Reads the lose texts' keys; false (faults in `errors`) when the file is
    // missing or faulty, empty, or a key is missing in a language of `texts`.
    static bool LoadLoseTexts(const engine::Localization* texts, std::vector<std::string>& keys,
                              std::vector<std::string>& errors);

    void Show() override;
    void Hide() override;
    void OnShowed() override;
    void ShowPopupDelayed();

    void OnButtonWatchAdToSkipLevel();
    void OnButtonCancelGame();

    // "_PLAYER_X_WON" translated, with the winner's name for its "{0}".
    static std::string WinnerText(const std::string& name);

private:
    engine::Routine ShowPopupAfterDelay();
    bool _leaving = false;  // a button has been pressed: the screen is on its way out
};

}  // namespace Korvane::Zintaro
