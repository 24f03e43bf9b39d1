#include "engine/automation/AutomationDriver.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/automation/EventLog.h"
#include "engine/automation/Recording.h"
#include "engine/platform/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
AutomationDriver::ThrowPlanner g_planner;
AutomationDriver::PressHandler g_press;
}  // namespace

void AutomationDriver::SetThrowPlanner(ThrowPlanner planner) { g_planner = std::move(planner); }
void AutomationDriver::SetPressHandler(PressHandler handler) { g_press = std::move(handler); }
std::string AutomationDriver::Press(const std::string& target) { return g_press ? g_press(target) : "no UI is running"; }

AutomationDriver::AutomationDriver(std::vector<ScriptLine> lines, InputHooks hooks)
    : lines_(std::move(lines)), hooks_(std::move(hooks)) {
    blocks_.push_back({&lines_, nullptr});
    mark_ = EventLog::sequence();
    listener_ = EventLog::AddListener([this](const nlohmann::json& line) { OnEvent(line); });
}

AutomationDriver::~AutomationDriver() { EventLog::RemoveListener(listener_); }

bool AutomationDriver::Matches(const nlohmann::json& event, const std::string& name, const nlohmann::json& with) {
    const auto kind = event.find("event");
    if (kind == event.end() || !kind->is_string() || kind->get_ref<const std::string&>() != name) return false;
    if (!with.is_object()) return true;
    for (auto it = with.begin(); it != with.end(); ++it) {
        const auto field = event.find(it.key());
        if (field == event.end() || *field != it.value()) return false;
    }
    return true;
}

void AutomationDriver::OnEvent(const nlohmann::json& line) {
    if (finished_ || failed_) return;
    const long long sequence = EventLog::sequence();
    events_.push_back({sequence, line});
    // A repeat's stop is noted as it is logged, so that a long repeat keeps no history.
    for (size_t i = 1; i < blocks_.size(); ++i) {
        Block& b = blocks_[i];
        if (!b.stoppedAt && !b.repeat->stop.empty() && Matches(line, b.repeat->stop, b.repeat->stopWith))
            b.stoppedAt = sequence;
    }
}

bool AutomationDriver::Seen(const ScriptLine& line) {
    // A line waits frame after frame: the events it has looked at did not
    // match, so only those after them (and after the mark) are looked at.
    if (&line != seenLine_) {
        seenLine_ = &line;
        seenTo_ = mark_;
    }
    seenTo_ = std::max(seenTo_, mark_);
    auto it = std::upper_bound(events_.begin(), events_.end(), seenTo_,
                               [](long long sequence, const SeenEvent& e) { return sequence < e.sequence; });
    for (; it != events_.end(); ++it) {
        if (Matches(it->line, line.until, line.with)) {
            matchedAt_ = it->sequence;
            return true;
        }
        seenTo_ = it->sequence;
    }
    return false;
}

// Drops the events no line can wait on any more: those up to the mark, and
// none after a stop that has come but not yet ended its repeat.
void AutomationDriver::Forget() {
    long long keepAfter = mark_;
    for (const Block& b : blocks_)
        if (b.stoppedAt) keepAfter = std::min(keepAfter, b.stoppedAt);
    while (!events_.empty() && events_.front().sequence <= keepAfter) events_.pop_front();
}

void AutomationDriver::Complete(long long mark) {
    mark_ = mark;
    Forget();
    ++blocks_.back().index;
    lineStarted_ = false;
}

void AutomationDriver::EnterRepeat(const ScriptLine& line) {
    blocks_.push_back({&line.body, &line});
    // The stop counts from where an "until" on this line would: after the line before it.
    if (!line.stop.empty())
        for (const SeenEvent& e : events_)
            if (e.sequence > mark_ && Matches(e.line, line.stop, line.stopWith)) {
                blocks_.back().stoppedAt = e.sequence;
                break;
            }
    lineStarted_ = false;
}

// Ends the repeat at `depth` and every one inside it; the line after it waits
// on events after `mark`.
void AutomationDriver::LeaveRepeats(size_t depth, long long mark) {
    blocks_.resize(depth);
    mark_ = mark;
    Forget();
    ++blocks_.back().index;
    lineStarted_ = false;
}

int AutomationDriver::currentLine() const {
    if (finished_) return 0;
    const Block& b = blocks_.back();
    if (b.index < b.lines->size()) return (*b.lines)[b.index].lineNumber;
    return b.repeat ? b.repeat->lineNumber : 0;
}

std::string AutomationDriver::Where(const ScriptLine& line) const {
    if (blocks_.size() < 2) return line.location;
    return fmt::format("{} (pass {})", line.location, blocks_.back().passes + 1);
}

void AutomationDriver::Fail(const std::string& why) {
    failed_ = true;
    failure_ = why;
    Log::Error("automation: {}", why);
    Application::Quit();
}

void AutomationDriver::ContinueSwipe() {
    const float elapsed = static_cast<float>(Time::unscaledTime - swipeStart_);
    if (elapsed >= swipe_.seconds) {
        if (hooks_.pointer) hooks_.pointer(PointerPhase::Up, swipe_.to);
        swiping_ = false;
        Complete(swipeMark_);
        return;
    }
    const float t = swipe_.seconds > 0 ? elapsed / swipe_.seconds : 1.0f;
    if (hooks_.pointer) hooks_.pointer(PointerPhase::Move, swipe_.from + (swipe_.to - swipe_.from) * t);
}

void AutomationDriver::BeginFrame() {
    if (finished_ || failed_) return;
    if (releasePointer_) {
        if (hooks_.pointer) hooks_.pointer(PointerPhase::Up, releaseAt_);
        releasePointer_ = false;
        return;  // the up edge gets a frame of its own
    }
    if (!releaseKey_.empty()) {
        if (hooks_.key) hooks_.key(releaseKey_, false);
        releaseKey_.clear();
        return;
    }
    if (!releasePad_.empty()) {
        if (hooks_.pad) hooks_.pad(releasePad_, false);
        releasePad_.clear();
        return;
    }
    if (centreStick_) {
        // A flick: the stick springs back to its centre the frame after it was pushed.
        if (hooks_.rightStick) hooks_.rightStick(Vector2(0.0f));
        centreStick_ = false;
        return;
    }
    if (swiping_) {
        ContinueSwipe();
        return;
    }
    while (Step()) {
    }
}

// Carries the current line as far as it can go this frame.
bool AutomationDriver::Step() {
    // A stop ends its repeat and every repeat inside it: a line still waiting
    // there is abandoned and its action not carried out.
    for (size_t depth = 1; depth < blocks_.size(); ++depth)
        if (blocks_[depth].stoppedAt) {
            LeaveRepeats(depth, blocks_[depth].stoppedAt);
            return true;
        }
    Block& block = blocks_.back();
    if (block.index >= block.lines->size()) {
        if (!block.repeat) {
            finished_ = true;
            Log::Info("automation: the script has ended");
            Application::Quit();
            return false;
        }
        ++block.passes;
        if (block.repeat->times > 0 && block.passes >= block.repeat->times) {
            LeaveRepeats(blocks_.size() - 1, mark_);
            return true;
        }
        block.index = 0;
        lineStarted_ = false;
        return false;  // each further pass starts on a new frame, so a repeat without waits cannot hang a frame
    }
    const ScriptLine& line = (*block.lines)[block.index];
    using A = ScriptLine::Action;
    if (line.action == A::Repeat) {
        EnterRepeat(line);
        return true;
    }
    // A script keeps real time, which runs on while the game is paused, so
    // that it can wait out a pause.
    const double now = Time::unscaledTime;
    if (!lineStarted_) {
        lineStarted_ = true;
        lineStart_ = now;
    }
    if (now < lineStart_ + line.wait) return false;
    if (!line.until.empty() && !Seen(line)) {
        if (now > lineStart_ + line.wait + line.timeout) {
            const std::string with = line.with.is_object() ? " with " + line.with.dump() : "";
            Fail(fmt::format("{}: no \"{}\" event{} within {} s", Where(line), line.until, with, line.timeout));
        }
        return false;
    }
    // What the action itself causes is there for the next line to wait on.
    const long long before = EventLog::sequence();
    switch (line.action) {
        case A::None:
            // A line that only waits hands on the event it waited for: the
            // next line sees what was logged after it, in the same frame too.
            Complete(line.until.empty() ? before : matchedAt_);
            return true;
        case A::Throw: {
            std::optional<ScriptedSwipe> plan = g_planner ? g_planner(line.argument) : std::nullopt;
            if (!plan) {
                Fail(fmt::format("{}: \"throw\" {} while no launcher awaits a swipe", Where(line), line.argument));
                return false;
            }
            swipe_ = *plan;
            swiping_ = true;
            swipeStart_ = Time::unscaledTime;
            swipeMark_ = before;
            if (hooks_.pointer) hooks_.pointer(PointerPhase::Down, swipe_.from);
            return false;
        }
        case A::Swipe:
            swipe_ = {line.from, line.to, line.seconds};
            swiping_ = true;
            swipeStart_ = Time::unscaledTime;
            swipeMark_ = before;
            if (hooks_.pointer) hooks_.pointer(PointerPhase::Down, swipe_.from);
            return false;
        case A::Tap:
            if (hooks_.pointer) hooks_.pointer(PointerPhase::Down, line.from);
            releasePointer_ = true;
            releaseAt_ = line.from;
            Complete(before);
            return false;
        case A::Press: {
            if (recorder_) recorder_->Note(RecordedInput::Script(RecordedInput::Kind::Press, line.argument));
            const std::string why = Press(line.argument);
            if (!why.empty()) {
                Fail(fmt::format("{}: \"press\" {}: {}", Where(line), line.argument, why));
                return false;
            }
            Complete(before);
            return false;
        }
        case A::Key:
            if (!hooks_.key || !hooks_.key(line.argument, true)) {
                Fail(fmt::format("{}: unknown key \"{}\"", Where(line), line.argument));
                return false;
            }
            releaseKey_ = line.argument;
            Complete(before);
            return false;
        case A::Pad:
            if (!hooks_.pad || !hooks_.pad(line.argument, true)) {
                Fail(fmt::format("{}: no controller button \"{}\"", Where(line), line.argument));
                return false;
            }
            releasePad_ = line.argument;
            Complete(before);
            return false;
        case A::Stick:
            if (hooks_.rightStick) hooks_.rightStick(line.from);
            centreStick_ = true;
            Complete(before);
            return false;
        case A::Text:
            if (!hooks_.text || !hooks_.text(line.argument)) {
                Fail(fmt::format("{}: \"text\": no input field has the focus", Where(line)));
                return false;
            }
            Complete(before);
            return false;
        case A::App:
            if (recorder_) recorder_->Note(RecordedInput::Script(RecordedInput::Kind::App, line.argument));
            EventLog::Record("app", {{"state", line.argument}});
            if (line.argument == "pause") Application::SetPaused(true);
            else if (line.argument == "resume") Application::SetPaused(false);
            else Application::Quit();
            Complete(before);
            return line.argument != "quit";
        case A::Repeat:
            break;
    }
    return false;
}

AutomationDriver::InputHooks AutomationDriver::PlatformInputHooks() {
    InputHooks hooks;
    hooks.pointer = [](PointerPhase phase, Vector2 at) {
        if (phase == PointerPhase::Move) {
            Input::InjectPointerMove(at);
        } else {
            Input::InjectPointer(phase == PointerPhase::Down, at);
        }
    };
    hooks.key = [](const std::string& name, bool down) {
        const auto key = KeyFromName(name);
        if (!key) return false;
        Input::InjectKey(*key, down);
        return true;
    };
    hooks.pad = [](const std::string& name, bool down) {
        const auto button = GamepadButtonFromName(name);
        if (!button) return false;
        Input::InjectPadButton(*button, down);
        return true;
    };
    hooks.rightStick = [](Vector2 position) { Input::InjectPadStick(GamepadStick::Right, position); };
    // Typed text reaches only a field that has opened text input, as with a real keyboard.
    hooks.text = [](const std::string& utf8) {
        if (!Input::textInputActive()) return false;
        Input::InjectText(utf8);
        return true;
    };
    return hooks;
}

}  // namespace engine
