/*
 * Keeps one table for the whole program that turns shader property names into ids, and builds a
 * material with its base colour already set. An id is the name's index in the deque, handed out at
 * first use; entries are not removed, so ids stay valid. A mutex guards each lookup.
 */
#include "engine/render/Material.h"

#include <deque>
#include <mutex>

namespace engine {

namespace {
struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names; // stable references
};
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}
} // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end()) {
        return it->second;
    }
    const int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(n.names.back(), id);
    return id;
}

// The returned reference outlives the lock: adding to the end of a deque leaves its elements in
// place. A negative or unissued id gives an empty name.
const std::string& Shader::PropertyName(int id) {
    static const std::string unknown;
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    return id >= 0 && static_cast<size_t>(id) < n.names.size() ? n.names[static_cast<size_t>(id)] : unknown;
}

int Material::BaseColorId() {
    static const int id = Shader::PropertyToID("_BaseColor");
    return id;
}

int Material::BaseMapId() {
    static const int id = Shader::PropertyToID("_BaseMap");
    return id;
}

Material::Material(std::string materialName, std::string shaderName)
    : name(std::move(materialName)), shader(std::move(shaderName)) {
    SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
}

} // namespace engine
