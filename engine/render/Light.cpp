/*
 * Computes a light's final colour, tinted by temperature on request, and keeps the light
 * registered with its world while it is enabled.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RendererRegistry.h"

namespace engine {

Color Light::TemperatureToColor(float kelvin) {
    // A fit of the black-body curve in hundreds of kelvin, good to a few per cent of each channel.
    const double t = std::clamp(static_cast<double>(kelvin), 1000.0, 40000.0) / 100.0;
    double r, g, b;
    // For example, 3000 K gives t = 30 and about (1, 0.69, 0.43). The cut-off for blue at t = 19
    // also keeps log(t - 10) from reaching log(0) at 1000 K.
    if (t <= 66.0) {
        r = 255.0;
        g = 99.4708025861 * std::log(t) - 161.1195681661;
        b = t <= 19.0 ? 0.0 : 138.5177312231 * std::log(t - 10.0) - 305.0447927307;
    } else {
        r = 329.698727446 * std::pow(t - 60.0, -0.1332047592);
        g = 288.1221695283 * std::pow(t - 60.0, -0.0755148492);
        b = 255.0;
    }
    auto unit = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 255.0) / 255.0); };
    return Color{unit(r), unit(g), unit(b), 1.0f};
}

Color Light::finalColor() const {
    Color c = color;
    if (useColorTemperature) {
        const Color tint = TemperatureToColor(colorTemperature);
        c = Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a};
    }
    // Not clamped: an intensity of 2 can push channels above 1.
    return Color{c.r * intensity, c.g * intensity, c.b * intensity, 1.0f};
}

void Light::OnEnable() { RendererRegistry::Of(*gameObject()->world()).Add(this); }

void Light::OnDisable() {
    // Uses Find because the registry may be absent, and then there is nothing to leave.
    if (RendererRegistry* registry = RendererRegistry::Find(*gameObject()->world())) {
        registry->Remove(this);
    }
}

} // namespace engine
