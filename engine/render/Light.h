#pragma once
#include "engine/content/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A light of the scene. With useColorTemperature its colour is tinted by the temperature's
// black-body colour. Pictures are lit by the enabled directional lights, shining along their
// transform's forward.
class Light : public Behaviour {
public:
    enum class Type { Directional, Point, Spot };

    Type type = Type::Directional;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float colorTemperature = 6570.0f; // kelvin
    bool useColorTemperature = false;
    float range = 10.0f;

    // colour × temperature tint × intensity (alpha 1).
    Color finalColor() const;
    // The colour of a black body at this temperature, 1000 K to 40000 K; about white at 6600 K.
    static Color TemperatureToColor(float kelvin);

    // Joins and leaves the world's RendererRegistry, where a frame finds its lights.
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
