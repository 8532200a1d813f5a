#pragma once
#include "designer/DesignerMaterialEntryUI.h"
#include "engine/core/Event.h"

namespace shopfloor {

class DesignerFloorTextureLicenseData;
class DesignerJobManager;
class DesignerTextureData;
class FloorTextureEntryUI;

extern template class DesignerMaterialEntryUI<FloorTextureEntryUI, DesignerTextureData, DesignerFloorTextureLicenseData>;

// One floor texture of the computer's designing tab: name, picture, use price, the licence it
// needs while locked, the "selected" mark and the button that loads it into the floor changer.
class FloorTextureEntryUI : public DesignerMaterialEntryUI<FloorTextureEntryUI, DesignerTextureData, DesignerFloorTextureLicenseData> {
public:
    // Heard by the designer-job manager during a visit.
    static inline engine::Event<DesignerTextureData*> OnClickEvent;

    // ---- State ------------------------------------------------------------------------------
    DesignerTextureData* textureData = nullptr;

    ~FloorTextureEntryUI() override;
    void OnDestroy() override;

private:
    friend DesignerMaterialEntryUI;
    static constexpr const char* kTypeName = "FloorTextureEntryUI";
    static constexpr const char* kNoun = "texture";
    DesignerTextureData*& MaterialField() { return textureData; }
    DesignerTextureData* MaterialField() const { return textureData; }
    static bool IsChosen(const DesignerJobManager& manager, const DesignerTextureData* data);
    static engine::Event<DesignerFloorTextureLicenseData*>& LicenseBought(DesignerJobManager& manager);
    void ShowPrice();
};

} // namespace shopfloor
