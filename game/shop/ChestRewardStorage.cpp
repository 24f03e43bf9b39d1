/*
 * Runs the prize callback and spends a stored key under one PlayerPrefs transaction; with no
 * stored key the prize is credited all the same.
 */
#include "game/shop/ChestRewardStorage.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/progression/DataProvider.h"

namespace Korvane::Zintaro::ChestRewardStorage {

void CreditChest(const std::function<void()>& credit) {
    engine::PlayerPrefs::Transaction step;
    credit();
    const int keys = Data::DataProvider::GetPlayerChestKeys();
    if (keys > 0) Data::DataProvider::SetPlayerChestKeys(keys - 1);
}

}  // namespace Korvane::Zintaro::ChestRewardStorage
