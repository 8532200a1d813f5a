/*
 * Keeps one shared table of 32 layer names and translates between a name, its index and a bit
 * mask. A rename or reset changes what later lookups return, while masks already built keep their
 * bits.
 */
#include "engine/core/LayerMask.h"

namespace engine {
namespace {
std::array<std::string, LayerMask::Count>& Names() {
    static std::array<std::string, LayerMask::Count> names = [] {
        std::array<std::string, LayerMask::Count> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
} // namespace

// Scans upwards, so a name held by two layers yields the lower index. Unnamed slots are skipped,
// so an empty name gives -1 and not the first free slot.
int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < Count; ++i) {
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) {
        return {};
    }
    return Names()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < Count) {
        Names()[static_cast<size_t>(layer)] = std::move(name);
    }
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer >= 0) {
            // With the built-in names, "Water" and "UI" set bits 4 and 5, giving 48; an unknown
            // name adds nothing.
            mask |= 1u << layer;
        }
    }
    return mask;
}

void LayerMask::ResetNames() {
    auto& names = Names();
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
}

} // namespace engine
