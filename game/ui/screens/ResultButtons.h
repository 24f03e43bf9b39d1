#pragma once

namespace engine {
class GameObject;
}

namespace Korvane::Zintaro {

// The buttons a result screen offers as its sequence goes on.
class ResultButtons {
public:
    // Activates `button` and logs {"event":"buttonShown","handler":...} for every
    // button under it that is now active, so a script can press it when it appears.
    static void Show(engine::GameObject* button);
};

}  // namespace Korvane::Zintaro
