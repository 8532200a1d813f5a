#pragma once
#include "designer/DesignerMaterialEntryUI.h"
#include "engine/core/Event.h"

namespace shopfloor {

class DesignerColorData;
class DesignerJobManager;
class DesignerWallPaintsLicenseData;
class PaintEntryUI;

extern template class DesignerMaterialEntryUI<PaintEntryUI, DesignerColorData, DesignerWallPaintsLicenseData>;

// One paint colour of the computer's designing tab: name, swatch, use price, the licence it
// needs while locked, the "selected" mark and the button that loads it into the roller.
class PaintEntryUI : public DesignerMaterialEntryUI<PaintEntryUI, DesignerColorData, DesignerWallPaintsLicenseData> {
public:
    // Heard by the designer-job manager during a visit.
    static inline engine::Event<DesignerColorData*> OnClickEvent;

    // ---- State ------------------------------------------------------------------------------
    DesignerColorData* colorData = nullptr;

    ~PaintEntryUI() override;
    void OnDestroy() override;

private:
    friend DesignerMaterialEntryUI;
    static constexpr const char* kTypeName = "PaintEntryUI";
    static constexpr const char* kNoun = "colour";
    DesignerColorData*& MaterialField() { return colorData; }
    DesignerColorData* MaterialField() const { return colorData; }
    static bool IsChosen(const DesignerJobManager& manager, const DesignerColorData* data);
    static engine::Event<DesignerWallPaintsLicenseData*>& LicenseBought(DesignerJobManager& manager);
    void ShowPrice();
};

} // namespace shopfloor
