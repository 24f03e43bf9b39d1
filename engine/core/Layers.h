#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 named layers of objects. Physics reads its collision matrix by these
// names; the game looks layers up by name.
class Layers {
public:
    static constexpr int kCount = 32;
    // The layer's index, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Names a user layer (8..31); false when the index is reserved or out of range.
    static bool Define(int layer, std::string name);
    static int GetMask(std::initializer_list<std::string_view> names);

private:
    static std::array<std::string, kCount>& Names();
};

}  // namespace engine
