#pragma once
#include <string>

#include "engine/core/World.h"

namespace zintaro::app {

// A scene that shows every widget of the UI toolkit, a tooltip and a popup:
// `zintaro --ui-demo`. Used to look at the toolkit and its art.
// `what`: "widgets", or "video" / "consent" for the publisher services' screens over them.
void RegisterUiDemoScene(engine::World& world, int buildIndex, std::string what);

}  // namespace zintaro::app
