#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 layers and their names. The built-in names are set; content names the rest.
class LayerMask {
public:
    static constexpr int Count = 32;

    static int NameToLayer(std::string_view name); // -1 when unnamed
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static void ResetNames();
};

} // namespace engine
