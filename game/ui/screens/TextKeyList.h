#pragma once
#include <string>
#include <vector>

namespace engine {
class Localization;
}

namespace Korvane::Zintaro {

// A designer's list of localisation keys in a file of its own: { "<member>": ["_KEY", ...] }.
class TextKeyList {
public:
    // Appends the keys to `keys`; false (faults in `errors`, naming the file and
    // the entry) when the file is missing or faulty, the list is empty, an
    // entry is not a key, or a key is missing in a language of `texts`.
    static bool Load(const char* resource, const char* member, const engine::Localization* texts,
                     std::vector<std::string>& keys, std::vector<std::string>& errors);
};

}  // namespace Korvane::Zintaro
