// The country lookup's answer: any body gives a code or none, never a fault.
#include "fuzz/FuzzInput.h"
#include "game/progression/LeagueManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)Korvane::Zintaro::LeagueManager::ReadCountryCode(zintaro::fuzz::Text(data, size));
    return 0;
}
