#include "game/ui/screens/LeaderboardUiEntry.h"

#include <string>

#include "engine/ui/UiLayout.h"
#include "game/progression/LeagueManager.h"
#include "game/ui/screens/FlagSprites.h"

namespace Korvane::Zintaro {

using engine::UiLayout;

LeaderboardUiEntry* LeaderboardUiEntry::Attach(engine::GameObject* row, engine::Color normal, engine::Color user) {
    if (!row) return nullptr;
    auto* e = row->AddComponent<LeaderboardUiEntry>();
    e->positionLabel.Reset(UiLayout::Get<engine::Text>(row, "Position"));
    e->playerName.Reset(UiLayout::Get<engine::Text>(row, "Name"));
    e->levelId.Reset(UiLayout::Get<engine::Text>(row, "Trophies"));
    e->flag.Reset(UiLayout::Get<engine::Image>(row, "Flag"));
    e->bck.Reset(row->GetComponent<engine::Image>());
    e->normalEntryColor = normal;
    e->userEntryColor = user;
    return e;
}

void LeaderboardUiEntry::Init(const LeaderboardEntry& shown) {
    entry = shown;
    if (positionLabel) positionLabel->text = std::to_string(shown.position);
    // The player's own row is "YOU" in the player's language.
    if (playerName)
        playerName->text = shown.nick == LeagueManager::PLAYER_NICK ? engine::LocalizedText::Translate("_YOU") : shown.nick;
    if (levelId) levelId->text = std::to_string(shown.trophies);
    if (flag) flag->sprite = FlagSprites::For(shown.flag);
    if (shown.nick == LeagueManager::PLAYER_NICK) {
        if (bck) bck->color = userEntryColor;
        // A row that showed someone else before is shown at full size again:
        // the player's row always stands out.
        transform()->SetLocalScale(engine::Vector3(1.0f));
    } else {
        if (bck) bck->color = normalEntryColor;
        transform()->SetLocalScale(engine::Vector3(OTHER_ROW_SCALE));
    }
}

}  // namespace Korvane::Zintaro
