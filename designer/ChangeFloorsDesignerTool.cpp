/*
 * Plays one out-and-back trowel stroke with its sound for each use, and brings the pivot home when
 * the use ends. The inUse_ flag pairs StartUse with StopUse, so that ending a use again has no
 * effect.
 */
#include "designer/ChangeFloorsDesignerTool.h"

#include "core/sound/SoundEngine.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ChangeFloorsDesignerTool>("ChangeFloorsDesignerTool")
                              .Base<AnimatedDesignerTool>()
                              .Field("maxMovePoint", &ChangeFloorsDesignerTool::maxMovePoint)
                              .Field("useDuration", &ChangeFloorsDesignerTool::useDuration)
                              .Field("useEase", &ChangeFloorsDesignerTool::useEase);
} // namespace

bool ChangeFloorsDesignerTool::CanWork() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    return manager && manager->FloorChangeTexture();
}

void ChangeFloorsDesignerTool::ShowTool() {
    DesignerTool::ShowTool();
    // Also ends a use that is still running, through StopUse, before the tool slides in.
    PlayShowAnimation(true);
}

void ChangeFloorsDesignerTool::StartUse() {
    StopTween();
    inUse_ = true;
    // Starting from the rest pose gives each stroke the same path, even when the previous return
    // was cut short.
    PlacePivotAt(defaultPoint.Get(), true);
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayDesigningSound(DesigningEffect::TROWEL);
    }
    // The use and its sound have already begun, so a tool lacking a point still needs its StopUse.
    if (!pivot || !maxMovePoint || !defaultPoint) {
        return;
    }
    // One stroke, however long the hold lasts.
    engine::Sequence stroke = engine::Sequence::Create();
    // Each leg takes useDuration: with 0.25 seconds the trowel is out at 0.25 and back at 0.5.
    AppendMoveAndRotate(stroke, maxMovePoint.Get(), useDuration, engine::Ease::OutQuad);
    AppendMoveAndRotate(stroke, defaultPoint.Get(), useDuration, engine::Ease::OutQuad);
    tween = stroke;
}

void ChangeFloorsDesignerTool::StopUse() {
    // A completed hold ends the use twice; only the first one stops the sound and returns.
    if (!inUse_) {
        return;
    }
    inUse_ = false;
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->StopDesigningSound();
    }
    // Replaces a stroke that is still running and returns from wherever the pivot has got to.
    MoveAndRotateTo(defaultPoint.Get(), useDuration, engine::Ease::OutQuad);
}

} // namespace shopfloor
