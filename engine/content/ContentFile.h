#pragma once
// Scene and template files. A scene lists its root objects, a template has one root:
//
//   { "scene": [ { ...object... }, ... ] }          content/scenes/<Name>.json
//   { "template": { ...object... } }                 e.g. content/templates/Door.json
//
// An object (every key optional; unknown keys are errors):
//   { "name": "Door", "id": "door", "tag": "Untagged", "layer": 6 or "interactable",
//     "active": true, "position": [0, 0, 0], "rotation": [0, 90, 0] (Euler degrees, or [x, y, z, w]),
//     "scale": [1, 1, 1],
//     "components": [ { "type": "Door", "id": "doorLogic", "enabled": true, "speed": 2.0, ... } ],
//     "children": [ { ...object... } ] }
// or an instance of another template, which may set name, id, tag, layer, active and the pose:
//   { "template": "templates/Shelf.json", "name": "Shelf 2", "position": [3, 0, 0] }
//
// Component entries hold the component's registered fields and properties by name ("type", "id"
// and "enabled" are reserved); a name not registered by the type or its bases is an error.
//
// References to objects and components of the same file (Handle<T> fields, callback targets,
// object arguments) are strings: "#id" names the object or component with that "id"; "/A/B" is
// the path of object names from the file's top ("/Door" is a root named Door). A reference to an
// object for a component field picks the object's first component of that type. null is none.
// References into a nested template instance reach its root only. Data assets, templates,
// text and sprites are referenced by content path: "data/products/Apple.json".
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/FieldCodec.h"

namespace engine {

class Template;
class Transform;
class GameObject;

class ContentFile {
public:
    enum class Kind { Scene, Template };

    // Checks a parsed file and prepares every value; null when there were errors (each logged).
    static std::unique_ptr<ContentFile> Prepare(const Json& doc, const std::string& path, Kind kind);

    ~ContentFile();

    // Makes the file's objects under parent and returns its roots. The caller holds a creation
    // batch open, so that every Awake of the file runs before any OnEnable or Start.
    std::vector<GameObject*> Build(Transform* parent) const;

    const std::string& Path() const { return path_; }
    size_t ObjectCount() const { return objects_.size(); }
    // Types of the root's components (what references to a template instance can reach).
    const std::vector<const TypeInfo*>& RootComponentTypes() const { return rootComponentTypes_; }
    const std::string& RootName() const;

private:
    struct PreparedComponent {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<PreparedField> fields;
    };
    struct PreparedObject {
        std::string name = "GameObject";
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        int parent = -1;
        const Template* instanceOf = nullptr;
        // Which values a template instance sets over its template's root.
        bool hasName = false, hasTag = false, hasLayer = false, hasActive = false;
        bool hasPosition = false, hasRotation = false, hasScale = false;
        std::vector<PreparedComponent> components;
    };
    class Preparer;

    std::string path_;
    std::vector<PreparedObject> objects_;
    std::vector<const TypeInfo*> rootComponentTypes_;
};

} // namespace engine
