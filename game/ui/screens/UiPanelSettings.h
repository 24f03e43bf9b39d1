#pragma once
#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"

namespace Korvane::Zintaro {

class PlayerLauncher;
class UiManager;

// The settings screen: the consent settings (when consent rules apply to the
// player), one button per enabled language named in its own language, the
// vibration and sound switches. The launcher is off while it is shown.
class UiPanelSettings : public MUI::MView<UiPanelType> {
public:
    // A switch's look: the image the button shows while on, and while off.
    struct SwitchLook {
        engine::Sprite sprite;
        engine::Color color = engine::Color::White();
    };

    engine::Ref<PlayerLauncher> playerLaunccher;
    engine::Ref<UiManager> uiManager;
    std::array<SwitchLook, 2> vibrationSprites;  // [0] while vibration is on, [1] while off
    engine::Ref<engine::Image> vibrationBtnImage;
    std::array<SwitchLook, 2> soundSprites;  // [0] while sound plays, [1] while muted
    engine::Ref<engine::Image> soundBtnImage;
    // Shown by the publisher's proxy when consent rules apply to the player.
    engine::Ref<engine::GameObject> gdprButton;
    engine::Ref<engine::GameObject> languageButtons;
    std::array<SwitchLook, 2> languageLooks;  // [0] a language button, [1] the current language's

    UiPanelType Type() const override { return UiPanelType::Settings; }

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<UiPanelSettings>& Handlers();
    void OnLayoutBuilt(const engine::UiLayout& layout);

    void Show() override;
    void Hide() override;

    void UpdateVibrationButton();
    void UpdateSoundButton();
    // The current language's button stands out.
    void UpdateLanguageButtons();

    void OnButtonClose();
    void OnGDPRButton();
    void OnGDPRPopupColosed() {}
    void OnButtonChangeLanguage(const std::string& language);
    void OnButtonOnOffVibration();
    // The sound switch calls the sound manager's own switch; the icon follows.
    void OnButtonOnOffSound();

    // Language buttons sit in rows of this many.
    static constexpr int LANGUAGE_COLUMNS = 4;

private:
    void BuildLanguageButtons(const engine::UiLayout& layout);
};

}  // namespace Korvane::Zintaro
