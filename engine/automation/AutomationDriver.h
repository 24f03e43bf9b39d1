#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/AutomationScript.h"
#include "engine/core/Runtime.h"

namespace engine {

struct ScriptedSwipe {
    Vector2 from{0.0f}, to{0.0f};  // screen pixels, origin bottom-left
    float seconds = 0.15f;
};

// Plays an automation script: timed input for the real game, one line after
// another. Add it to the runtime before the input system, so that what it
// injects in BeginFrame is seen in the same frame.
class AutomationDriver : public EngineSystem {
public:
    enum class PointerPhase { Down, Move, Up };
    // How the driver reaches the platform's input (set by the launcher).
    struct InputHooks {
        std::function<void(PointerPhase, Vector2)> pointer;
        std::function<bool(const std::string& key, bool down)> key;  // false: unknown key name
    };
    // Hooks that feed the platform's input queue, as a finger and a keyboard would.
    static InputHooks PlatformInputHooks();
    // The game's answer to "throw <kind>": a swipe of the primary touch from the
    // human's current hand-to-hoop direction; none while no launcher awaits a swipe.
    using ThrowPlanner = std::function<std::optional<ScriptedSwipe>(const std::string& kind)>;
    // The UI's answer to "press <path>": true when an interactable button was pressed.
    using PressHandler = std::function<bool(const std::string& path)>;

    AutomationDriver(std::vector<ScriptLine> lines, InputHooks hooks);
    ~AutomationDriver() override;

    static void SetThrowPlanner(ThrowPlanner planner);
    static void SetPressHandler(PressHandler handler);

    void BeginFrame() override;

    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    size_t currentLine() const { return index_; }

private:
    bool Seen(const std::string& event) const;
    void Complete();
    void Fail(const std::string& why);
    bool Step();  // false when this frame has nothing more to do
    void ContinueSwipe();

    std::vector<ScriptLine> lines_;
    InputHooks hooks_;
    size_t index_ = 0;
    bool lineStarted_ = false;
    double lineStart_ = 0.0;
    long long mark_ = 0;
    std::deque<std::pair<long long, std::string>> events_;
    int listener_ = 0;

    bool swiping_ = false;
    ScriptedSwipe swipe_;
    double swipeStart_ = 0.0;
    bool releasePointer_ = false;
    Vector2 releaseAt_{0.0f};
    std::string releaseKey_;

    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace engine
