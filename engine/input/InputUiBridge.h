#pragma once
#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace engine {

// Hands the world's pointer and finger events to the widget layer's event system, so that taps
// and drags reach widgets: the mouse as pointer 0, finger n as pointer n + 1. It also lets input
// scripts name widgets: a widget's position is the centre of its rectangle on screen.
class InputUiBridge : public WorldService {
public:
    InputUiBridge() = default;
    ~InputUiBridge() override;

    static InputUiBridge& Of(World& world);

private:
    World* world_ = nullptr;
    Event<>::Token token_ = 0;
};

} // namespace engine
