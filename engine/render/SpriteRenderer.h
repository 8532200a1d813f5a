#pragma once
#include "engine/content/Color.h"
#include "engine/content/Sprite.h"
#include "engine/render/Renderer.h"

namespace engine {

// A flat sprite drawn in the world, tinted by its colour.
class SpriteRenderer : public Renderer {
public:
    const Sprite* sprite = nullptr;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace engine
