/*
 * Orders the entries under a container: it reads a key from each piece, sorts the keys, then moves
 * the entries' transforms to match. Only the sibling order changes; no entry is created or
 * destroyed.
 */
#include "store/computer/FurnitureSortEntries.h"

#include <algorithm>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "engine/content/Registration.h"
#include "store/computer/FurnitureEntry.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<FurnitureSortEntries>("FurnitureSortEntries")
                              .Field("entriesContainer", &FurnitureSortEntries::entriesContainer)
                              .Method("SortFurnitureEntries", &FurnitureSortEntries::SortFurnitureEntries);

struct SortKey {
    bool locked = false;
    int licenseId = 0;
    int productId = 0;

    // The first field that differs decides: unlocked with licence 9 comes before locked with
    // licence 1, and at equal locks licence 1 comes before licence 9.
    bool operator<(const SortKey& other) const {
        if (locked != other.locked) {
            return !locked;
        }
        if (licenseId != other.licenseId) {
            return licenseId < other.licenseId;
        }
        return productId < other.productId;
    }
};

SortKey KeyOf(const FurnitureEntry& entry) {
    const FurnitureData* furniture = entry.FurnitureData();
    if (!furniture) {
        // An entry without furniture gets the default key: unlocked, licence 0, product 0.
        return {};
    }
    const ProductLicenseData* license = furniture->ProductLicense();
    return {!furniture->IsUnlocked(), license ? license->LicenseId() : 0, furniture->ProductId()};
}

} // namespace

void FurnitureSortEntries::SortFurnitureEntries() {
    engine::Transform* container = entriesContainer.Get();
    if (!container) {
        return;
    }
    // The keys are read once: the lock test reads the save.
    std::vector<std::pair<SortKey, FurnitureEntry*>> entries;
    for (int i = 0; i < container->childCount(); ++i) {
        engine::GameObject* child = container->GetChild(i)->gameObject();
        if (child->IsDestroying()) {
            continue;
        }
        if (FurnitureEntry* entry = child->GetComponent<FurnitureEntry>()) {
            entries.emplace_back(KeyOf(*entry), entry);
        }
    }
    // Compares the keys alone; the pair's own operator would break ties by pointer and lose the
    // stable order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, entry] : entries) {
        // Each move to the end places the entry behind those moved before it, so the loop ends in
        // sorted order. Children without a FurnitureEntry end up in front.
        entry->transform()->SetAsLastSibling();
    }
}

} // namespace shopfloor
