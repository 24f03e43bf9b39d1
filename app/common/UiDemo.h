#pragma once
#include "engine/core/World.h"

namespace zintaro::app {

// A scene that shows every widget of the UI toolkit, a tooltip and a popup:
// `zintaro --ui-demo`. Used to look at the toolkit and its art.
void RegisterUiDemoScene(engine::World& world, int buildIndex);

}  // namespace zintaro::app
