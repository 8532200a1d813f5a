#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 layers and their names. The built-in names are set; content names the rest.
// A LayerMask value is a set of layers, one bit per GameObject::layer; it converts to and from
// its bits, so it goes wherever a mask of bits does. Authored as a number or a list of names.
class LayerMask {
public:
    static constexpr int Count = 32;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    constexpr operator uint32_t() const { return value; }

    uint32_t value = 0;

    static int NameToLayer(std::string_view name); // -1 when unnamed
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static void ResetNames();
};

} // namespace engine
