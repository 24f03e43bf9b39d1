#include "engine/platform/Vibrator.h"

#include <algorithm>
#include <limits>

#include "engine/core/Time.h"

namespace engine {

Event<int, int> Vibrator::onPulse;

namespace {

int ClampMilliseconds(int64_t ms) {
    return static_cast<int>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void Vibrator::Vibrate(int64_t milliseconds, int amplitude) {
    _pattern.clear();
    Emit(ClampMilliseconds(milliseconds), std::clamp(amplitude, 1, kFullAmplitude));
}

void Vibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
    Cancel();
    if (pattern.empty()) return;
    _pattern.reserve(pattern.size());
    for (int64_t ms : pattern) _pattern.push_back(ClampMilliseconds(ms));
    _repeat = repeat >= 0 && static_cast<size_t>(repeat) < _pattern.size() ? repeat : -1;
    if (_repeat >= 0) {
        int64_t loop = 0;
        for (size_t i = static_cast<size_t>(_repeat); i < _pattern.size(); ++i) loop += _pattern[i];
        if (loop == 0) _repeat = -1;  // a loop of zero length would never let time pass
    }
    _next = 0;
    _due = Time::realtimeSinceStartup();
    Advance();  // a pattern that starts without a pause vibrates at once
}

void Vibrator::Cancel() {
    _pattern.clear();
    _next = 0;
    Stop();
}

void Vibrator::Advance() {
    const double now = Time::realtimeSinceStartup();
    // At most one pass over the pattern per frame: after a long stall the
    // pattern resumes instead of firing every pulse it missed.
    for (size_t steps = 0; !_pattern.empty() && steps < _pattern.size() && now >= _due; ++steps) {
        const int64_t length = _pattern[_next];
        if (_next % 2 == 1) Emit(static_cast<int>(length), kFullAmplitude);
        _due += static_cast<double>(length) / 1000.0;
        if (++_next == _pattern.size()) {
            if (_repeat < 0) {
                _pattern.clear();
                _next = 0;
                return;
            }
            _next = static_cast<size_t>(_repeat);
        }
    }
}

void Vibrator::Emit(int milliseconds, int amplitude) {
    const bool played = milliseconds > 0 && Play(milliseconds, amplitude);
    _recorded.push_back({milliseconds, amplitude, played});
    if (_recorded.size() > kRecordLimit) _recorded.pop_front();
    onPulse.Raise(milliseconds, amplitude);
}

}  // namespace engine
