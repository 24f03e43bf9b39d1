#pragma once
#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"

namespace Korvane::Zintaro {

class PlayerLauncher;
class UiManager;

// The settings screen: the consent settings (when consent rules apply to the
// player), one button per enabled language named in its own language, the
// vibration and sound switches, the comfort settings (interface scale, reduced
// motion) and the country lookup's switch. The launcher is off while it is shown.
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
    // The comfort and privacy switches, [0] while on, [1] while off.
    std::array<SwitchLook, 2> reducedMotionSprites;
    engine::Ref<engine::Image> reducedMotionBtnImage;
    std::array<SwitchLook, 2> countryLookupSprites;
    engine::Ref<engine::Image> countryLookupBtnImage;
    // The interface scale's value ("150%") and its step buttons, each pressable
    // only while a step that way is left.
    engine::Ref<engine::Text> interfaceScaleLabel;
    engine::Ref<engine::Button> interfaceScaleDown;
    engine::Ref<engine::Button> interfaceScaleUp;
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
    void UpdateComfortButtons();
    // The current language's button stands out.
    void UpdateLanguageButtons();

    void OnButtonClose();
    void OnGDPRButton();
    void OnGDPRPopupColosed() {}
    void OnButtonChangeLanguage(const std::string& language);
    void OnButtonOnOffVibration();
    // The sound switch calls the sound manager's own switch; the icon follows.
    void OnButtonOnOffSound();
    void OnButtonOnOffReducedMotion();
    void OnButtonOnOffCountryLookup();
    void OnButtonInterfaceScaleDown();
    void OnButtonInterfaceScaleUp();

    // Language buttons sit in rows of this many.
    static constexpr int LANGUAGE_COLUMNS = 4;

private:
    void BuildLanguageButtons(const engine::UiLayout& layout);
};

}  // namespace Korvane::Zintaro
