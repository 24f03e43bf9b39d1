#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/common/PlayerType.h"
#include "game/common/ThrowResult.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"
#include "game/ui/screens/UiBonusBallsContainer.h"
#include "game/ui/screens/UiBonusGemsContainer.h"

namespace engine {
class Localization;
class Texture;
}

namespace Korvane::Zintaro {

class PlayerController;

// The display while a match runs: the current and next level, one row of
// progress markers per competitor, the stage reached and a praise label over
// the board after each of the player's scores, the bonus balls and gems in a
// bonus level, and the cancel button.
class UiPanelInGame : public MUI::MView<UiPanelType> {
public:
    static constexpr const char* SHOW_STATE = "Show";
    // A board beyond this world x, either way, tilts the praise label by up to
    // SIDE_TILT_MAX degrees with the sign of its side; a board nearer the path's
    // axis by up to CENTRE_TILT_MAX either way.
    static constexpr float BOARD_SIDE_X = 1.0f;
    static constexpr int SIDE_TILT_MAX = 45;    // degrees, exclusive
    static constexpr int CENTRE_TILT_MAX = 10;  // degrees, exclusive either way

    engine::Ref<engine::GameObject> progressContainer;
    // Marker i of a row is lit when its competitor reaches slot index i + 1; the
    // last one of a path of n slots stands for the finishing throw.
    std::vector<engine::Ref<engine::Image>> userProgress;
    std::vector<engine::Ref<engine::Image>> BootAProgress;
    std::vector<engine::Ref<engine::Image>> BootBProgress;
    // The places of the markers in each row (by PlayerType): only the first n,
    // for a path of n slots, are shown, so a row is as long as the race.
    std::array<std::vector<engine::Ref<engine::GameObject>>, 3> progressSlots;
    // The bots' names at the head of their rows (by PlayerType; the player's
    // row is labelled by the layout). A bot's name over its head takes the
    // colour of its row's markers.
    std::array<engine::Ref<engine::Text>, 3> rowNames;
    // The shape at the head of each row (by PlayerType); a bot's name over its
    // head shows the same shape beside its flag.
    std::array<engine::Ref<engine::Image>, 3> rowShapes;

    engine::Ref<engine::Transform> boardPosition;
    engine::Ref<engine::RectTransform> uiLabelContainer;
    engine::Ref<engine::Animator> uiLabelAnimator;
    engine::Ref<engine::Text> uiFeeddbackLabel;
    // Localisation keys of the praise texts, one drawn at random per scored throw.
    std::vector<std::string> labelTexts;
    engine::Ref<engine::Text> currentLevelLabel;
    engine::Ref<engine::Text> nextLevelLabel;
    engine::Ref<engine::Animator> inGameNotiffication;
    engine::Ref<engine::Text> inGameNotifficationLabel;
    engine::Ref<engine::RectTransform> canvasRect;

    UiPanelType Type() const override { return UiPanelType::InGame; }

    // The layout file (ui/InGame), the handlers it may bind and the objects this panel finds in it.
    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<UiPanelInGame>& Handlers();
    // Finds the fields in the built layout and reads the praise texts (a fault
    // there is logged, naming the file and the entry, and the label stays empty).
    void OnLayoutBuilt(const engine::UiLayout& layout);
    // Where the praise texts' keys are listed (ui/texts/InGamePraise: {"labelTexts": ["_PRAISE_NICE", ...]}).
    static constexpr const char* PRAISE_TEXTS = "ui/texts/InGamePraise";
    // Reads the praise texts' keys; false (faults in `errors`) when the file is
    // missing or faulty or a key is missing in a language of `texts`.
    static bool LoadPraiseTexts(const engine::Localization* texts, std::vector<std::string>& keys,
                                std::vector<std::string>& errors);

    void OnDestroy() override;
    void Show() override;

    void OnButtonCancel();
    void GameManagerOnPlayerFinishedHisTurn(PlayerController* player, ThrowResult sessionResult);
    void PlayerLauncherOnPlayerLaunchedBall();
    void OnGameCanceled();
    // A match has been set up: every bonus ball back, no bonus gems won.
    void OnGameInitialized();

    // The stage notification for slot index `k` of a path of `n` slots, in the current language.
    static std::string StageText(int k, int n);
    static constexpr const char* STAGE_X_OF_Y_TEXT = "_STAGE_X_OF_Y";  // "{0}" the stage, "{1}" of how many
    static constexpr const char* FINAL_STAGE_TEXT = "_FINAL_STAGE";
    // The rim of a bot's name over its head: a dark navy, one raster pixel per this many of the font's size.
    static constexpr engine::Color LABEL_OUTLINE_COLOR{0.06f, 0.08f, 0.16f, 0.92f};
    static constexpr int LABEL_OUTLINE_PER_FONT_PIXELS = 10;
    // The praise label's tilt in degrees for a board at world x `boardX`.
    static int DrawTilt(float boardX);
    // Where a world point appears on `parentCanvas`, in its own frame (where a
    // child anchored at its pivot stands over the point); false when the point
    // is behind the camera or there is no camera.
    static bool worldToUISpace(const engine::RectTransform* parentCanvas, const engine::Vector3& worldPos,
                               engine::Vector2& local);

    // The rows tell the competitors apart by shape as well as by colour: each
    // row's head, places and markers draw one icon, and no two rows the same.
    // The faults of `layout` against that, each naming the file and the objects.
    static std::vector<std::string> RaceShapeFaults(const engine::UiLayout& layout);

    void SetBonusContainers(UiBonusBallsContainer* balls, UiBonusGemsContainer* gems);
    UiBonusBallsContainer* BonusBalls() const { return bonusBallContainer.get(); }
    UiBonusGemsContainer* BonusGems() const { return bonusGemsContainer.get(); }
    std::vector<engine::Ref<engine::Image>>& Row(PlayerType type);

private:
    void FindFields(engine::GameObject* root);
    void Subscribe();
    void LightMarker(PlayerType type, int index);
    void ShowRows(int slots);
    void ShowPraise();
    // Row `row`'s shape as a picture for the scene, made once.
    std::shared_ptr<engine::Texture> LabelShape(size_t row);
    std::array<std::shared_ptr<engine::Texture>, 3> labelShapes;

    engine::Ref<UiBonusBallsContainer> bonusBallContainer;
    engine::Ref<UiBonusGemsContainer> bonusGemsContainer;
};

}  // namespace Korvane::Zintaro
