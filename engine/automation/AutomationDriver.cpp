#include "engine/automation/AutomationDriver.h"

#include <fmt/format.h>

#include "engine/automation/EventLog.h"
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

AutomationDriver::AutomationDriver(std::vector<ScriptLine> lines, InputHooks hooks)
    : lines_(std::move(lines)), hooks_(std::move(hooks)) {
    mark_ = EventLog::sequence();
    listener_ = EventLog::AddListener([this](const nlohmann::json& line) {
        events_.emplace_back(EventLog::sequence(), line.value("event", std::string()));
    });
}

AutomationDriver::~AutomationDriver() { EventLog::RemoveListener(listener_); }

bool AutomationDriver::Seen(const std::string& event) const {
    for (const auto& [seq, name] : events_)
        if (seq > mark_ && name == event) return true;
    return false;
}

void AutomationDriver::Complete() {
    mark_ = EventLog::sequence();
    while (!events_.empty() && events_.front().first <= mark_) events_.pop_front();
    ++index_;
    lineStarted_ = false;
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
        Complete();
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
    if (swiping_) {
        ContinueSwipe();
        return;
    }
    while (Step()) {
    }
}

// Carries the current line as far as it can go this frame.
bool AutomationDriver::Step() {
    if (index_ >= lines_.size()) {
        finished_ = true;
        Log::Info("automation: the script has ended");
        Application::Quit();
        return false;
    }
    const ScriptLine& line = lines_[index_];
    // A script keeps real time, which runs on while the game is paused, so
    // that it can wait out a pause.
    const double now = Time::unscaledTime;
    if (!lineStarted_) {
        lineStarted_ = true;
        lineStart_ = now;
    }
    if (now < lineStart_ + line.wait) return false;
    if (!line.until.empty() && !Seen(line.until)) {
        if (now > lineStart_ + line.wait + line.timeout)
            Fail(fmt::format("line {}: no \"{}\" event within {} s", line.lineNumber, line.until, line.timeout));
        return false;
    }
    using A = ScriptLine::Action;
    switch (line.action) {
        case A::None:
            Complete();
            return true;
        case A::Throw: {
            std::optional<ScriptedSwipe> plan = g_planner ? g_planner(line.argument) : std::nullopt;
            if (!plan) {
                Fail(fmt::format("line {}: \"throw\" {} while no launcher awaits a swipe", line.lineNumber,
                                 line.argument));
                return false;
            }
            swipe_ = *plan;
            swiping_ = true;
            swipeStart_ = Time::unscaledTime;
            if (hooks_.pointer) hooks_.pointer(PointerPhase::Down, swipe_.from);
            return false;
        }
        case A::Swipe:
            swipe_ = {line.from, line.to, line.seconds};
            swiping_ = true;
            swipeStart_ = Time::unscaledTime;
            if (hooks_.pointer) hooks_.pointer(PointerPhase::Down, swipe_.from);
            return false;
        case A::Tap:
            if (hooks_.pointer) hooks_.pointer(PointerPhase::Down, line.from);
            releasePointer_ = true;
            releaseAt_ = line.from;
            Complete();
            return false;
        case A::Press:
            if (!g_press || !g_press(line.argument)) {
                Fail(fmt::format("line {}: \"press\" {}: no interactable button there", line.lineNumber, line.argument));
                return false;
            }
            Complete();
            return false;
        case A::Key:
            if (!hooks_.key || !hooks_.key(line.argument, true)) {
                Fail(fmt::format("line {}: unknown key \"{}\"", line.lineNumber, line.argument));
                return false;
            }
            releaseKey_ = line.argument;
            Complete();
            return false;
        case A::App:
            if (line.argument == "pause") Application::SetPaused(true);
            else if (line.argument == "resume") Application::SetPaused(false);
            else Application::Quit();
            Complete();
            return line.argument != "quit";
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
    return hooks;
}

}  // namespace engine
