#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

int main() {
    engine::World world;
    world.StepFrames(1, 1.0f / 60.0f);
    engine::Log::Info("shopfloor: frame loop ran");
    return 0;
}
