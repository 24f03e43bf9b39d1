/*
 * Fills leaderboard rows in two steps: the choice of what each row shows, and the drawing of it.
 * FromTop and EndingWith turn a ranked list into rows, putting an empty optional where ranks are
 * missing, and Show hands each one to a row object, as an entry through Init or as a gap through
 * ShowGap. Row objects are reused, so Init and ShowGap each set again whatever the other may have
 * changed.
 */
#include "game/ui/screens/LeaderboardUiEntry.h"

#include <algorithm>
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
    e->trophyIcon.Reset(UiLayout::FindObject(row, "TrophyIcon"));
    // The group from the layout is used when there is one, otherwise one is added, so that
    // SetCovered has an alpha to set.
    engine::CanvasGroup* group = row->GetComponent<engine::CanvasGroup>();
    e->group.Reset(group ? group : row->AddComponent<engine::CanvasGroup>());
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
    if (flag) {
        flag->sprite = FlagSprites::For(shown.flag);
        // ShowGap switches the flag and the trophy icon off, so a row that was a gap needs both
        // switched on again.
        flag->gameObject()->SetActive(true);
    }
    if (trophyIcon) trophyIcon->SetActive(true);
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

void LeaderboardUiEntry::ShowGap() {
    entry.reset();
    if (positionLabel) positionLabel->text.clear();
    if (playerName) playerName->text = GAP_MARK;
    if (levelId) levelId->text.clear();
    if (flag) flag->gameObject()->SetActive(false);
    if (trophyIcon) trophyIcon->SetActive(false);
    if (bck) bck->color = normalEntryColor;
    transform()->SetLocalScale(engine::Vector3(OTHER_ROW_SCALE));
}

void LeaderboardUiEntry::SetCovered(bool covered) {
    if (group) group->alpha = covered ? 0.0f : 1.0f;
}

void LeaderboardUiEntry::Show(const std::vector<engine::Ref<LeaderboardUiEntry>>& entries, const LeaderboardRows& rows,
                              size_t first) {
    // Stops at the shorter of the two: rows that do not fit are dropped, and row objects past the
    // last row keep what they showed before.
    for (size_t i = 0; i < rows.size() && first + i < entries.size(); ++i) {
        LeaderboardUiEntry* row = entries[first + i].get();
        if (!row) continue;
        if (rows[i]) row->Init(*rows[i]);
        else row->ShowGap();
    }
}

// A mark counts as a row. With ranks 1, 2, 3, 7, 8 and a count of 5 the result is 1, 2, 3, mark,
// 7; with a count of 4 it ends on the mark.
LeaderboardRows LeaderboardUiEntry::FromTop(const std::vector<LeaderboardEntry>& list, size_t count) {
    LeaderboardRows rows;
    for (size_t i = 0; i < list.size() && rows.size() < count; ++i) {
        if (i > 0 && list[i].position != list[i - 1].position + 1) {
            rows.emplace_back();
            if (rows.size() == count) break;
        }
        rows.emplace_back(list[i]);
    }
    return rows;
}

LeaderboardRows LeaderboardUiEntry::EndingWith(const std::vector<LeaderboardEntry>& list, size_t last, size_t count) {
    LeaderboardRows rows;  // bottom up, reversed at the end
    if (list.empty() || count == 0) return rows;
    last = std::min(last, list.size() - 1);
    // Walks up from last, testing before the decrement so that index 0 is still visited and the
    // unsigned index never wraps inside the loop. With ranks 1, 2, 3, 7, 8, last 4 and count 4 it
    // collects 8, 7, mark, 3, which reversed reads 3, mark, 7, 8.
    for (size_t i = last + 1; i-- > 0 && rows.size() < count;) {
        if (i < last && list[i].position != list[i + 1].position - 1) {
            rows.emplace_back();
            if (rows.size() == count) break;
        }
        rows.emplace_back(list[i]);
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

}  // namespace Korvane::Zintaro
