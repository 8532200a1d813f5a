#pragma once
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"

namespace engine {
class Template;
}

namespace shopfloor {

class DesignerHouseInitialSetting;

// A house of the designer jobs: its id, the path of its scene template (a DesignerJobHouse) and
// the starting states it can be in.
class DesignerHouseData : public engine::DataAsset {
public:
    // Orders and spawning find the house by it.
    int id = 0;
    // Content path of the house's template.
    std::string houseTemplatePath;
    std::vector<DesignerHouseInitialSetting*> initialSettings;

    int ID() const { return id; }
    // Loaded from houseTemplatePath on the first request and kept, also when it is missing (one
    // log line, not one per request).
    const engine::Template* GetHouseTemplate();
    // Null with an error line for an index outside the list.
    DesignerHouseInitialSetting* GetInitialSetting(int index) const;
    // Uniformly from 0 up to, not including, the number of settings; -1 with an error line when
    // there are none.
    int GetRandomInitialSettingIndex() const;

private:
    const engine::Template* houseTemplate_ = nullptr;
    bool templateLoaded_ = false;
};

} // namespace shopfloor
