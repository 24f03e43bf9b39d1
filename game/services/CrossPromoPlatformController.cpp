/*
 * Deactivates the game object it sits on as soon as it wakes.
 */
#include "game/services/CrossPromoPlatformController.h"

#include "engine/core/GameObject.h"

namespace Korvane::Zintaro {

void CrossPromoPlatformController::Awake() { gameObject()->SetActive(false); }

}  // namespace Korvane::Zintaro
