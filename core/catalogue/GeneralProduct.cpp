/*
 * Registers the fields shared by catalogue records, loads a record's template and picture when
 * first asked, and reads ids out of asset names. The two loaders join a base folder with an
 * authored name and keep the result in the record, so a name changed after a successful load has
 * no effect on what they return. The name helpers build on each other: AssetName feeds NameParts,
 * whose parts go to ParseInt.
 */
#include "core/catalogue/GeneralProduct.h"

#include <charconv>
#include <filesystem>

#include "engine/content/Registration.h"
#include "engine/content/Resources.h"
#include "engine/content/Sprite.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<GeneralProduct>("GeneralProduct")
                              .Field("productId", &GeneralProduct::productId)
                              .Field("cardboxPrefab", &GeneralProduct::cardboxPrefab)
                              .Field("productPrefabName", &GeneralProduct::productPrefabName)
                              .Field("spritePathName", &GeneralProduct::spritePathName)
                              .Field("unitPrice", &GeneralProduct::unitPrice)
                              .Field("boxNumber", &GeneralProduct::boxNumber);
} // namespace

engine::Template* GeneralProduct::ProductPrefab() {
    // A failed load leaves the pointer null, so the next call logs and tries again, unlike the
    // picture below.
    if (!loadedPrefab) {
        engine::Log::Info("load Prefab from path: " + baseProductsPath + productPrefabName);
        loadedPrefab = engine::Resources::LoadTemplate(baseProductsPath + productPrefabName);
    }
    return loadedPrefab;
}

engine::Sprite* GeneralProduct::ProductSprite() {
    // The flag, not the pointer, records the attempt: a missing picture is looked up once and
    // stays null.
    if (!spriteLoaded_) {
        spriteLoaded_ = true;
        productSprite = engine::Resources::LoadSprite(baseSpritePath + spritePathName);
    }
    return productSprite;
}

void GeneralProduct::FetchIdFromName(int substringIndex) {
    const std::vector<std::string> parts = NameParts();
    int id = 0;
    // An index out of range or a part that is no integer leaves productId unchanged.
    if (substringIndex >= 0 && substringIndex < static_cast<int>(parts.size()) &&
        ParseInt(parts[static_cast<size_t>(substringIndex)], id)) {
        productId = id;
    }
}

std::string GeneralProduct::AssetName() const { return std::filesystem::path(AssetPath()).stem().string(); }

std::vector<std::string> GeneralProduct::NameParts() const {
    std::vector<std::string> parts;
    const std::string name = AssetName();
    size_t start = 0;
    for (size_t blank = name.find(' '); blank != std::string::npos; blank = name.find(' ', start)) {
        parts.push_back(name.substr(start, blank - start));
        start = blank + 1;
    }
    // The rest after the last blank, or the whole name when it has none, so the list is never
    // empty.
    parts.push_back(name.substr(start));
    return parts;
}

bool GeneralProduct::ParseInt(const std::string& text, int& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a leading minus but no plus, so the plus is skipped here; "+5" gives 5,
    // while "+-5" is refused.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') {
            return false;
        }
    }
    if (first == last) {
        return false;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be used up: "12a" fails, though value already holds 12 by then, so
    // callers must go by the result. Overflow fails too.
    return error == std::errc() && end == last;
}

} // namespace shopfloor
