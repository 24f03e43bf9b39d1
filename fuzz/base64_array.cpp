// The stored Base64 integer arrays ("HISTORY"): decode, and what decodes encodes back the same.
#include <cstdlib>

#include "engine/platform/PlayerPrefsArray.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto values = engine::PlayerPrefsArray::DecodeInts(zintaro::fuzz::Text(data, size));
    if (values && engine::PlayerPrefsArray::DecodeInts(engine::PlayerPrefsArray::EncodeInts(*values)) != values)
        std::abort();
    return 0;
}
