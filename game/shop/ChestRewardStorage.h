#pragma once
#include <functional>

namespace Korvane::Zintaro::ChestRewardStorage {

// Credits one opened chest: `credit` stores its prize (gems or an item) and
// one stored chest key is spent with it, in one step, so the file holds the
// chest opened with its key spent or neither. Keys a video added to the room
// are the room's alone: once the stored keys are spent, a chest spends none.
void CreditChest(const std::function<void()>& credit);

}  // namespace Korvane::Zintaro::ChestRewardStorage
