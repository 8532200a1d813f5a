/*
 * Reads layer names from a content file into LayerMask, and writes masks back as lists of those
 * names. Loading checks the document's shape first, then each entry by itself, so one bad entry
 * does not stop the others.
 */
#include "engine/content/LayerNames.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentContext.h"
#include "engine/content/Resources.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"

namespace engine {

bool LoadLayerNames(std::string_view path) {
    std::string rel;
    std::string text;
    if (!Resources::ReadFile(path, {}, rel, text)) {
        return false;
    }
    PrepareContext ctx(rel, nullptr);
    // Parsing without exceptions: malformed text yields a discarded value, tested next.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.size() != 1 || !doc.contains("layers") ||
        !doc["layers"].is_object()) {
        ctx.Error("expected { \"layers\": { \"name\": number, ... } }");
        return false;
    }
    // Tracks numbers taken within this file only; names set earlier do not count as duplicates.
    bool used[LayerMask::Count] = {};
    for (const auto& [name, value] : doc["layers"].items()) {
        auto scope = ctx.Field(name);
        if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() >= LayerMask::Count) {
            ctx.Error("a layer is a number from 0 to 31");
            continue;
        }
        // Narrowing to int is lossless after the range check.
        const int layer = value.get<int>();
        if (name.empty() || used[layer]) {
            ctx.Error(name.empty() ? "a layer name cannot be empty" : "layer " + std::to_string(layer) + " is named twice");
            continue;
        }
        used[layer] = true;
        LayerMask::SetLayerName(layer, name);
    }
    return ctx.Errors() == 0;
}

nlohmann::ordered_json LayerMaskToJson(LayerMask mask) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (int layer = 0; layer < LayerMask::Count; ++layer) {
        if ((mask.value & (1u << static_cast<unsigned>(layer))) == 0) {
            continue;
        }
        std::string name = LayerMask::LayerToName(layer);
        // A name another layer also has would read back as that layer.
        if (name.empty() || LayerMask::NameToLayer(name) != layer) {
            // One unsuitable name turns the whole result into a number, since a partial list would
            // lose that layer.
            return mask.value;
        }
        names.push_back(std::move(name));
    }
    // An empty mask gives an empty list.
    return names;
}

} // namespace engine
