/*
 * Links the listed furniture products back to their group, skipping null entries.
 * FurnitureListView finds a product's type by going through the product's group, so Init has to
 * run before that page filters.
 */
#include "designer/FurnitureSubstituteGroup.h"

#include "core/catalogue/FurnitureData.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<FurnitureSubstituteGroup>("FurnitureSubstituteGroup")
                              .Field("FurnitureType", &FurnitureSubstituteGroup::FurnitureType)
                              .Field("Furniture", &FurnitureSubstituteGroup::Furniture);
} // namespace

void FurnitureSubstituteGroup::Init() {
    for (FurnitureData* furniture : Furniture) {
        if (furniture) {
            furniture->SetFurnitureSubstituteGroup(this);
        }
    }
}

} // namespace shopfloor
