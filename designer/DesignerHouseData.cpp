/*
 * Hands out a house's template and its starting states. The template load is tried at most once,
 * behind a flag, while settings are looked up in the authored list on each call. The index from
 * GetRandomInitialSettingIndex can go straight into GetInitialSetting, which answers the -1 of an
 * empty list with null, like any other index outside the list.
 */
#include "designer/DesignerHouseData.h"

#include "designer/DesignerHouseInitialSetting.h"
#include "engine/content/Registration.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<DesignerHouseData>("DesignerHouseData")
                              .Field("id", &DesignerHouseData::id)
                              .Field("houseTemplatePath", &DesignerHouseData::houseTemplatePath)
                              .Field("initialSettings", &DesignerHouseData::initialSettings);
} // namespace

const engine::Template* DesignerHouseData::GetHouseTemplate() {
    if (!templateLoaded_) {
        // Set before the load, so an empty path or a load that gave nothing isn't tried again;
        // later calls return the same null.
        templateLoaded_ = true;
        if (houseTemplatePath.empty()) {
            engine::Log::Error("DesignerHouseData " + std::to_string(id) + ": no template path");
        } else {
            houseTemplate_ = engine::Resources::LoadTemplate(houseTemplatePath);
        }
    }
    return houseTemplate_;
}

DesignerHouseInitialSetting* DesignerHouseData::GetInitialSetting(int index) const {
    if (index < 0 || index >= static_cast<int>(initialSettings.size())) {
        engine::Log::Error("DesignerHouseData " + std::to_string(id) + ": no initial setting " + std::to_string(index) + " of " +
                           std::to_string(initialSettings.size()));
        return nullptr;
    }
    DesignerHouseInitialSetting* setting = initialSettings[static_cast<size_t>(index)];
    // An entry inside the range can still be null. It is logged and returned, so callers must
    // check the result even for a good index.
    if (!setting) {
        engine::Log::Error("DesignerHouseData " + std::to_string(id) + ": initial setting " + std::to_string(index) + " is empty");
    }
    return setting;
}

int DesignerHouseData::GetRandomInitialSettingIndex() const {
    if (initialSettings.empty()) {
        engine::Log::Error("DesignerHouseData " + std::to_string(id) + ": no initial settings");
        return -1;
    }
    return engine::Random::Range(0, static_cast<int>(initialSettings.size()));
}

} // namespace shopfloor
