// Stored dates ("DiscountDate"): a parsed date is a real one and prints back as its text.
#include <cstdlib>

#include "engine/platform/Date.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = zintaro::fuzz::Text(data, size);
    const auto date = engine::Date::Parse(text);
    if (!date) return 0;
    if (date->month < 1 || date->month > 12 || date->day < 1 ||
        date->day > engine::Date::DaysInMonth(date->year, date->month) || date->ToString() != text)
        std::abort();
    return 0;
}
