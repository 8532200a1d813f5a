/*
 * Recolours one material slot of a wall part in step with the wall it belongs to. Init subscribes
 * to the wall's colour changer, and when that reports a finished part interaction, this part's own
 * changer runs the same painting colour. followed_ holds the subscription until Release.
 */
#include "designer/DesignerJobRoomPartOfWall.h"

#include "designer/ChangeRendererMaterialColor.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerJobRoomPartOfWall>("DesignerJobRoomPartOfWall")
                              .Field("materialIndex", &DesignerJobRoomPartOfWall::materialIndex);
} // namespace

// The own changer is fetched before the early return, so SetMaterialColor works even without a
// wall to follow. Release first prevents a double subscription on a repeated Init.
void DesignerJobRoomPartOfWall::Init(ChangeRendererMaterialColor* wallChanger) {
    changeRendererMaterialColor = GetComponent<ChangeRendererMaterialColor>();
    Release();
    if (!wallChanger) {
        return;
    }
    followed_ = wallChanger;
    wallChanger->OnPartInteractionDone.Add(this, &DesignerJobRoomPartOfWall::OnPartInteractionDone);
}

void DesignerJobRoomPartOfWall::Release() {
    if (ChangeRendererMaterialColor* followed = followed_.Get()) {
        followed->OnPartInteractionDone.RemoveAll(this);
    }
    followed_ = nullptr;
}

void DesignerJobRoomPartOfWall::SetMaterialColor(const engine::Color& color) {
    if (ChangeRendererMaterialColor* own = changeRendererMaterialColor.Get()) {
        own->SetMaterialColor(materialIndex, color);
    }
}

void DesignerJobRoomPartOfWall::OnPartInteractionDone() {
    ChangeRendererMaterialColor* own = changeRendererMaterialColor.Get();
    DesignerJobManager* manager = DesignerJobManager::Instance();
    DesignerColorData* color = manager ? manager->WallPaintingColor() : nullptr;
    // A null colour also covers a missing manager, so the manager can be used below without
    // another test.
    if (!own || !color) {
        return;
    }
    own->ChangeMaterialColor(materialIndex, color->Color, manager->AnimatedWallPaintChangeColor,
                             manager->AnimatedWallPaintChangeColorDuration);
}

void DesignerJobRoomPartOfWall::OnDestroy() { Release(); }

} // namespace shopfloor
