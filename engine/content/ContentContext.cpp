/*
 * Supplies the error locations used while content is checked and the reference lookup used while
 * it is built. Field and Item extend one shared field path and return a Scope that cuts it back,
 * so Error can name the exact spot at any depth.
 */
#include "engine/content/ContentContext.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

PrepareContext::PrepareContext(std::string file, const FileIndex* index) : file_(std::move(file)), index_(index) {}

// The first part present follows a colon, later ones a comma: a.json: object "Hud", field
// "onClick[1].arg": message. Empty parts are left out.
void PrepareContext::Error(std::string_view message) {
    ++errors_;
    std::string line = file_;
    const char* sep = ": ";
    if (!object_.empty()) {
        line += sep;
        line += "object \"" + object_ + "\"";
        sep = ", ";
    }
    if (!component_.empty()) {
        line += sep;
        line += "component \"" + component_ + "\"";
        sep = ", ";
    }
    if (!field_.empty()) {
        line += sep;
        line += "field \"" + field_ + "\"";
    }
    line += ": ";
    line += message;
    Log::Error(line);
}

PrepareContext::Scope PrepareContext::Field(std::string_view name) {
    // Measured before the dot is added, so the Scope removes the dot together with the name.
    const size_t length = field_.size();
    if (!field_.empty()) {
        field_ += '.';
    }
    field_ += name;
    return Scope(field_, length);
}

PrepareContext::Scope PrepareContext::Item(size_t index) {
    const size_t length = field_.size();
    field_ += '[' + std::to_string(index) + ']';
    return Scope(field_, length);
}

GameObject* BuildContext::ObjectAt(const LocalRef& ref) const {
    if (ref.object < 0 || static_cast<size_t>(ref.object) >= objects.size()) {
        return nullptr;
    }
    // Reached with null for a plain object reference or a component that cannot be found; both
    // fall back to the object at that position.
    if (Component* c = ComponentAt(ref)) {
        return c->gameObject();
    }
    return objects[static_cast<size_t>(ref.object)];
}

Component* BuildContext::ComponentAt(const LocalRef& ref) const {
    if (ref.object < 0 || ref.component < 0 || static_cast<size_t>(ref.object) >= components.size()) {
        return nullptr;
    }
    const auto& list = components[static_cast<size_t>(ref.object)];
    return static_cast<size_t>(ref.component) < list.size() ? list[static_cast<size_t>(ref.component)] : nullptr;
}

// The file name is only a view, so the text given to the constructor must outlive this context.
void BuildContext::Error(std::string_view message) const {
    Log::Error(std::string(file_) + ": " + std::string(message));
}

} // namespace engine
