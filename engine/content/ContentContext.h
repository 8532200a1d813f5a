#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class TypeInfo;

// A reference from an authored value to an object of the same file (component = -1) or to one
// of its authored components, by their positions in the file.
struct LocalRef {
    int object = -1;
    int component = -1;
};

// What the references of a scene or template file can reach: its objects in file order, their
// paths, the types of their components, and the local ids.
struct FileIndex {
    struct Entry {
        std::string path;
        std::vector<const TypeInfo*> components;
    };
    std::vector<Entry> objects;
    std::unordered_map<std::string, LocalRef> ids;
    std::unordered_map<std::string, int> paths; // -1 when two objects share a path
};

// Checking one content file: where in it we are (for the error lines) and what its references
// can reach. Every error is one log line naming the file, object, component and field.
class PrepareContext {
public:
    // index is null where object references are not allowed (data assets).
    PrepareContext(std::string file, const FileIndex* index);

    void Error(std::string_view message);
    int Errors() const { return errors_; }
    const std::string& File() const { return file_; }
    const FileIndex* Index() const { return index_; }

    void SetObject(std::string path) { object_ = std::move(path); }
    void SetComponent(std::string type) { component_ = std::move(type); }

    // Restores the field path when it goes out of scope.
    class Scope {
    public:
        Scope(std::string& path, size_t length) : path_(path), length_(length) {}
        ~Scope() { path_.resize(length_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string& path_;
        size_t length_;
    };
    [[nodiscard]] Scope Field(std::string_view name);
    [[nodiscard]] Scope Item(size_t index);

private:
    std::string file_;
    std::string object_;
    std::string component_;
    std::string field_;
    const FileIndex* index_;
    int errors_ = 0;
};

// Building objects from a checked file: the objects and components made so far, by position.
class BuildContext {
public:
    explicit BuildContext(std::string_view file = {}) : file_(file) {}

    std::vector<GameObject*> objects;
    std::vector<std::vector<Component*>> components;

    // The object a reference names (a component's object for a component reference).
    GameObject* ObjectAt(const LocalRef& ref) const;
    // The component a reference names; null for an object reference.
    Component* ComponentAt(const LocalRef& ref) const;
    void Error(std::string_view message) const;

private:
    std::string_view file_;
};

} // namespace engine
