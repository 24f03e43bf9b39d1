#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/AutomationScript.h"
#include "engine/core/Runtime.h"

namespace engine {

class InputRecorder;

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
        std::function<bool(const std::string& utf8)> text;            // false: no field takes text input
        std::function<bool(const std::string& button, bool down)> pad;  // false: unknown button name
        std::function<void(Vector2 position)> rightStick;               // each axis -1..1, y up
    };
    // Hooks that feed the platform's input queue, as a finger and a keyboard would.
    static InputHooks PlatformInputHooks();
    // The game's answer to "throw <kind>": a swipe of the primary touch from the
    // human's current hand-to-hoop direction; none while no launcher awaits a swipe.
    using ThrowPlanner = std::function<std::optional<ScriptedSwipe>(const std::string& kind)>;
    // The UI's answer to "press <path or handler name>": "" when it pressed
    // something, else why it could not.
    using PressHandler = std::function<std::string(const std::string& target)>;

    AutomationDriver(std::vector<ScriptLine> lines, InputHooks hooks);
    ~AutomationDriver() override;

    static void SetThrowPlanner(ThrowPlanner planner);
    static void SetPressHandler(PressHandler handler);
    // Presses through the installed handler: "" when it pressed something.
    static std::string Press(const std::string& target);

    // Tells `recorder` (not owned; null: none) each press and app command as it is carried out.
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

    void BeginFrame() override;

    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    // The script line in progress (0 once the script has ended).
    int currentLine() const;

private:
    // The lines being run: the script itself, then one block per repeat entered.
    struct Block {
        const std::vector<ScriptLine>* lines = nullptr;
        const ScriptLine* repeat = nullptr;  // null for the script itself
        size_t index = 0;
        int passes = 0;                      // passes completed
        long long stoppedAt = 0;             // event sequence of the stop event; 0 while none came
    };
    struct SeenEvent {
        long long sequence;
        nlohmann::json line;
    };

    static bool Matches(const nlohmann::json& event, const std::string& name, const nlohmann::json& with);
    // Whether an event after the mark meets the line's "until".
    bool Seen(const ScriptLine& line);
    void OnEvent(const nlohmann::json& line);
    void Complete(long long mark);  // the line is done; the next one waits on events after `mark`
    void Forget();
    void EnterRepeat(const ScriptLine& line);
    void LeaveRepeats(size_t depth, long long mark);
    std::string Where(const ScriptLine& line) const;
    void Fail(const std::string& why);
    bool Step();  // false when this frame has nothing more to do
    void ContinueSwipe();

    std::vector<ScriptLine> lines_;
    InputHooks hooks_;
    std::vector<Block> blocks_;
    bool lineStarted_ = false;
    double lineStart_ = 0.0;
    long long mark_ = 0;  // an "until" is met by events after this sequence
    std::deque<SeenEvent> events_;  // in the order of their sequence
    const ScriptLine* seenLine_ = nullptr;  // the line Seen looked for last
    long long seenTo_ = 0;                  // the last event it looked at for it
    long long matchedAt_ = 0;               // the event that met the last "until"
    int listener_ = 0;

    bool swiping_ = false;
    ScriptedSwipe swipe_;
    double swipeStart_ = 0.0;
    long long swipeMark_ = 0;
    bool releasePointer_ = false;
    Vector2 releaseAt_{0.0f};
    std::string releaseKey_;
    std::string releasePad_;
    bool centreStick_ = false;

    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;
    InputRecorder* recorder_ = nullptr;
};

}  // namespace engine
