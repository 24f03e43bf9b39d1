// The automation script reader: every line it accepts has finite, bounded times.
#include <cmath>
#include <cstdlib>

#include "engine/automation/AutomationScript.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    const auto lines = engine::AutomationScript::Parse(zintaro::fuzz::Text(data, size), errors);
    if (!lines) return 0;
    for (const auto& line : *lines) {
        for (double t : {line.wait, line.timeout, static_cast<double>(line.seconds)})
            if (!std::isfinite(t) || t < 0 || t > engine::AutomationScript::kMaxSeconds) std::abort();
    }
    return 0;
}
