// The stored record of new items ("ShopNotificationData"): read, and what is read writes back readable the same.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "game/progression/ShopNotificationData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zintaro::fuzz::QuietLog();
    using Korvane::Zintaro::ShopNotificationData;
    const ShopNotificationData read = ShopNotificationData::FromJson(zintaro::fuzz::Text(data, size));
    if (ShopNotificationData::FromJson(read.ToJson()).ToJson() != read.ToJson()) std::abort();
    return 0;
}
