/*
 * Animates the roller and keeps its tint in step with the manager's wall paint. ShowTool tints it
 * and subscribes to paint changes, and HideTool or OnDestroy ends that subscription. Between them
 * StartUse and StopUse bracket each hold: the first starts a looping move of the pivot and the
 * sound, the second ends both and eases the pivot back. All moves share one tween, which is
 * stopped before another takes its place.
 */
#include "designer/PaintRollerDesignerTool.h"

#include <memory>

#include "core/sound/SoundEngine.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<PaintRollerDesignerTool>("PaintRollerDesignerTool")
                              .Base<AnimatedDesignerTool>()
                              .Field("renderer", &PaintRollerDesignerTool::renderer)
                              .Field("maxMovePoint", &PaintRollerDesignerTool::maxMovePoint)
                              .Field("useDuration", &PaintRollerDesignerTool::useDuration)
                              .Field("useEase", &PaintRollerDesignerTool::useEase);

constexpr float kReturnDuration = 0.3f;
} // namespace

void PaintRollerDesignerTool::Awake() {
    // The roller gets a copy of its first material, so its tint touches no other object.
    if (engine::Renderer* r = renderer.Get()) {
        r->material();
    }
}

bool PaintRollerDesignerTool::CanWork() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    return manager && manager->WallPaintingColor();
}

void PaintRollerDesignerTool::ShowTool() {
    DesignerTool::ShowTool();
    PlayShowAnimation(false);
    // Paint changes go unheard while the roller is hidden, so the tint is brought up to date
    // before subscribing.
    OnUsingMaterialChanged();
    Subscribe();
}

void PaintRollerDesignerTool::StartUse() {
    // A press within 0.3 seconds of the last release finds the return move still running; left
    // alone, it would pull the pivot against the new one.
    StopTween();
    inUse_ = true;
    engine::Transform* p = pivot.Get();
    // The move starts from wherever the pivot is, so it is put at the default point first to give
    // each hold the same stroke.
    PlacePivotAt(defaultPoint.Get(), false);
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayDesigningSound(DesigningEffect::ROLLER);
    }
    if (p && maxMovePoint) {
        // Loops until StopTween. With the default useDuration of 0.25, one stroke out and back
        // takes 0.5 seconds.
        tween = engine::Tween::LocalMove(p, maxMovePoint->localPosition(), useDuration)
                    .SetEase(useEase)
                    .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void PaintRollerDesignerTool::StopUse() {
    // A completed hold ends the use twice; only the first one stops the sound and returns.
    if (!inUse_) {
        return;
    }
    inUse_ = false;
    StopTween();
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->StopDesigningSound();
    }
    if (engine::Transform* p = pivot.Get(); p && defaultPoint) {
        // Starts from the pivot's present place, so a hold ended in mid-stroke returns without a
        // jump.
        tween = engine::Tween::LocalMove(p, defaultPoint->localPosition(), kReturnDuration);
    }
}

void PaintRollerDesignerTool::OnUsingMaterialChanged() {
    engine::Renderer* r = renderer.Get();
    // The renderer's own copy (made here if the renderer was given after Awake).
    std::shared_ptr<engine::Material> material = r ? r->material() : nullptr;
    if (!material) {
        return;
    }
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        if (DesignerColorData* paint = manager->WallPaintingColor()) {
            color = paint->Color;
        }
    }
    // Static, so the property name is looked up once for all rollers.
    static const int baseColor = engine::Shader::PropertyToID("_BaseColor");
    material->SetColor(baseColor, color);
}

void PaintRollerDesignerTool::HideTool() {
    DesignerTool::HideTool();
    Unsubscribe();
}

void PaintRollerDesignerTool::OnDestroy() {
    Unsubscribe();
    AnimatedDesignerTool::OnDestroy();
}

void PaintRollerDesignerTool::Subscribe() {
    // Removed before it is added: showing the roller twice never tints it twice per change.
    Unsubscribe();
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        paintChangedToken_ = manager->OnPaintingColorChanged.Add(this, &PaintRollerDesignerTool::OnUsingMaterialChanged);
        subscribedManager_ = manager;
    }
}

void PaintRollerDesignerTool::Unsubscribe() {
    // Uses the manager that was subscribed to, not the current instance, which may be a different
    // one by now. If it is gone, only the fields below are reset.
    if (DesignerJobManager* manager = subscribedManager_.Get()) {
        manager->OnPaintingColorChanged.Remove(paintChangedToken_);
    }
    subscribedManager_ = nullptr;
    paintChangedToken_ = 0;
}

} // namespace shopfloor
