/*
 * Tints one renderer on start with a randomly drawn colour, by reading its property block,
 * changing the base colour and writing the block back.
 */
#include "core/behaviours/looks/RandomMaterialColor.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

// Resolved once and shared by the instances, which then set the colour by id instead of by name.
const int RandomMaterialColor::Color = engine::Shader::PropertyToID("_BaseColor");

void RandomMaterialColor::Start() {
    if (colors.empty()) {
        engine::Log::Warning("RandomMaterialColor on " + name() + ": no colours to pick from");
        return;
    }
    engine::Renderer* rend = renderer.Get();
    if (!rend) {
        return;
    }
    engine::MaterialPropertyBlock block;
    // Read first so that properties already overridden on this renderer survive the write below.
    rend->GetPropertyBlock(block);
    // With four colours the index runs from 0 to 3.
    block.SetColor(Color, colors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(colors.size())))]);
    rend->SetPropertyBlock(block);
}

namespace {
const auto reg = engine::RegisterComponent<RandomMaterialColor>("RandomMaterialColor")
                     .Field("renderer", &RandomMaterialColor::renderer)
                     .Field("colors", &RandomMaterialColor::colors);
} // namespace

} // namespace shopfloor
