/*
 * Keeps one static table of layer names, filled on first use, and converts between names, indices
 * and bit masks. Define can rename slots 8 to 31 only.
 */
#include "engine/core/Layers.h"

namespace engine {

std::array<std::string, Layers::kCount>& Layers::Names() {
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

int Layers::NameToLayer(std::string_view name) {
    const auto& n = Names();
    // Unnamed slots are skipped, or an empty name would match slot 3. Of duplicates the lowest
    // index wins.
    for (int i = 0; i < kCount; ++i)
        if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < kCount ? Names()[static_cast<size_t>(layer)] : none;
}

bool Layers::Define(int layer, std::string name) {
    if (layer < 8 || layer >= kCount || name.empty()) return false;
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        const int l = NameToLayer(n);
        // "Default" and "UI" give 1 | 32 = 33; unknown names add no bit. Layer 31 sets the sign
        // bit, so a mask can be negative.
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

}  // namespace engine
