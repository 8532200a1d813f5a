/*
 * Totals the instances in a frame's batches; outlines and particles are not counted.
 */
#include "engine/render/FrameData.h"

namespace engine {

size_t SceneFrame::InstanceCount() const {
    size_t n = 0;
    for (const DrawBatch& b : batches) {
        n += b.instances.size();
    }
    return n;
}

} // namespace engine
