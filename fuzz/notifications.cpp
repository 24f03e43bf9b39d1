// notifications.json: a schedule that reads holds only ids and times within their bounds, in order.
#include <cstdlib>

#include "engine/platform/Notifications.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto pending = engine::Notifications::Parse(zintaro::fuzz::Text(data, size));
    if (!pending) return 0;
    int64_t last = INT64_MIN;
    for (const auto& n : *pending) {
        if (n.id < 1 || n.dueUnixSeconds < 0 || n.dueUnixSeconds < last) std::abort();
        last = n.dueUnixSeconds;
    }
    return 0;
}
