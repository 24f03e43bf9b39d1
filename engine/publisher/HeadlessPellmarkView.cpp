/*
 * Stores a copy of the overlay state and counts each show.
 */
#include "engine/publisher/HeadlessPellmarkView.h"

namespace engine::publisher {

void HeadlessPellmarkView::ShowOverlay(const OverlayState& state) {
    overlay = state;
    ++overlaysShown;
}

}  // namespace engine::publisher
