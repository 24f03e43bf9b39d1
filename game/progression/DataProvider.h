#pragma once
#include <string_view>

#include "engine/core/Event.h"
#include "engine/platform/Date.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro::Data {

// The economy part of the stored progress: gems, trophies, chest keys, the
// inventory, achievement progress and the last daily-discount date. Holds no
// state: every read goes to PlayerPrefs and every write goes straight back.
class DataProvider {
public:
    DataProvider() = delete;

    static constexpr std::string_view PLAYER_GEMS_KEY = StoredKeys::PLAYER_GEMS.name;
    static constexpr std::string_view PLAYER_TROPHIES_KEY = StoredKeys::PLAYER_TROPHIES.name;
    static constexpr std::string_view PLAYER_CHEST_KEYS_KEY = StoredKeys::PLAYER_CHEST_KEYS.name;
    static constexpr std::string_view PLAYER_INVENTORY_PREPEND = StoredKeys::PLAYER_INVENTORY.prefix;
    static constexpr std::string_view ACHIEVEMENT_PREFIX = StoredKeys::ACHIEVEMENT_PROGRESS.prefix;
    static constexpr std::string_view LAST_DISCOUNT_DATE = StoredKeys::DISCOUNT_DATE.name;

    static constexpr int MAX_CHEST_KEYS = 3;

    // Raised with the new balance after every write of the gem balance, once
    // the value is stored (a handler reading GetPlayerGems sees it).
    static engine::Event<int> onGemAmountChanged;

    static int GetPlayerGems();
    static void SetPlayerGems(int gems);
    // Stores balance + gems, held within the int range (a sum past it stays at
    // the largest balance instead of wrapping round to a negative one).
    static void AddPlayerGems(int gems);
    // Stores the larger of 0 and balance - gems.
    static void SubtractPlayerGems(int gems);

    static bool GetPlayerHasInventoryItem(std::string_view itemId);
    static void AddPlayerInventoryItem(std::string_view itemId);

    static int GetAchievementProgress(std::string_view achievementID);
    static void SaveAchievementProgress(std::string_view achievementID, int progress);

    static int GetPlayerTrophies();
    // Stores current + trophiesToAdd, held within the int range, and returns it.
    static int AddPlayerTrophies(int trophiesToAdd);
    static int SetPlayerTrophies(int trophies);

    // Within 0..3, also when the stored value was changed outside the game.
    static int GetPlayerChestKeys();
    // Stores keys clamped to 0..3.
    static void SetPlayerChestKeys(int keys);
    static void AddPlayerChestKey();

    // The stored date, or 1 January 2019 when none is stored or it does not parse.
    static engine::Date GetLastDiscountDate();
    // Stores today's local date (engine::Clock) as "yyyy-MM-dd".
    static void SetLastDiscountDate();
};

}  // namespace Korvane::Zintaro::Data
