/*
 * Turns a parsed scene or template into a checked, flat list of objects, from which Build can make
 * live game objects. Prepare runs a Preparer in two passes: Collect walks the JSON tree and
 * indexes objects, ids, paths and component types, then PrepareComponents decodes the fields
 * against the complete index, so a reference may point forward in the file. Errors are counted in
 * a shared PrepareContext and mostly do not stop the work; the file is handed out only when the
 * count is zero. Build relies on that result, creating the objects and components first and
 * applying the fields afterwards.
 */
#include "engine/content/ContentFile.h"

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"

namespace engine {

namespace {
// Objects are read recursively; far deeper than any authored file, well inside the stack.
constexpr int kMaxObjectDepth = 64;
} // namespace

// Works on one file and lives only as long as the call to Prepare. Collect grows file_.objects_,
// index_.objects and components_ together, so an index i means the same object in all three.
class ContentFile::Preparer {
public:
    Preparer(ContentFile& file, const std::string& path) : file_(file), ctx_(path, &index_) {}

    bool Run(const Json& doc, Kind kind) {
        const char* key = kind == Kind::Scene ? "scene" : "template";
        // A const Json must not be indexed with an absent key, so this check has to come before
        // doc[key] below.
        if (!doc.is_object() || !doc.contains(key)) {
            ctx_.Error(std::string("expected an object with a \"") + key + "\" entry");
            return false;
        }
        // Extra top-level keys count as errors, yet the body is still read so that its own
        // problems show up in the same run.
        for (const auto& [k, value] : doc.items()) {
            if (k != key) {
                ctx_.Error("unknown key \"" + k + "\"");
            }
        }
        const Json& body = doc[key];
        if (kind == Kind::Template) {
            Collect(body, -1, "", 1);
        } else if (!body.is_array()) {
            ctx_.Error("\"scene\" is an array of objects");
        } else {
            for (const Json& root : body) {
                Collect(root, -1, "", 1);
            }
        }
        PrepareComponents();
        // An empty scene has no first object. For a template this is its single root; if that root
        // is itself an instance, the types are those Collect took over from the inner template.
        if (!file_.objects_.empty()) {
            file_.rootComponentTypes_ = index_.objects[0].components;
        }
        return ctx_.Errors() == 0;
    }

private:
    // Adds the object and then its subtree, depth first, so a parent's index is lower than its
    // children's: a first root Door with children Frame and Knob gives 0, 1 and 2. Build needs
    // this order, because it looks up the parent while creating the child. An entry is added even
    // when j is not an object, which keeps the parallel lists aligned.
    void Collect(const Json& j, int parent, const std::string& parentPath, int depth) {
        const int i = static_cast<int>(file_.objects_.size());
        file_.objects_.emplace_back();
        file_.objects_.back().parent = parent;
        index_.objects.emplace_back();
        components_.emplace_back();
        const std::string prefix = parentPath.empty() ? "" : parentPath + "/";
        // Until the name is known, errors are located by index, for example "Door/[3]" for object
        // 3 under Door.
        ctx_.SetObject(prefix + "[" + std::to_string(i) + "]");
        ctx_.SetComponent("");
        if (!j.is_object()) {
            ctx_.Error("expected an object");
            return;
        }
        PreparedObject& o = file_.objects_[static_cast<size_t>(i)];
        // The name and template come first: the path and the defaults depend on them.
        if (j.contains("template")) {
            auto scope = ctx_.Field("template");
            std::string path;
            if (content_detail::ReadString(j["template"], path, ctx_)) {
                Template* t = Resources::LoadTemplate(path);
                if (!t) {
                    ctx_.Error("cannot load the template \"" + path + "\"");
                } else if (!t->IsReady()) {
                    // LoadTemplate can return a template whose preparation has not finished, for
                    // instance when a chain of instances leads back to it. Its root name and
                    // component types are not final yet, so it is refused.
                    ctx_.Error("the template \"" + path + "\" contains itself");
                } else {
                    o.instanceOf = t;
                    // The template root's name is the default, which a "name" key below replaces.
                    // The root's component types are copied so that references to the instance can
                    // be checked.
                    o.name = t->File().RootName();
                    index_.objects[static_cast<size_t>(i)].components = t->File().RootComponentTypes();
                }
            }
        }
        if (j.contains("name")) {
            auto scope = ctx_.Field("name");
            o.hasName = content_detail::ReadString(j["name"], o.name, ctx_);
        }
        const std::string path = prefix + o.name;
        ctx_.SetObject(path);
        index_.objects[static_cast<size_t>(i)].path = path;
        // Equal paths are legal until something refers to them. From the second object at a path
        // on, the entry becomes -1, which ReadObjectRef reports as ambiguous: two roots named
        // Shelf can then only be referenced by id.
        auto [it, added] = index_.paths.emplace(path, i);
        if (!added) {
            it->second = -1;
        }

        // Children are read after the object itself, so that its entry stays put meanwhile.
        std::vector<const Json*> children;
        for (const auto& [key, value] : j.items()) {
            if (key == "name" || key == "template") {
                continue;
            }
            auto scope = ctx_.Field(key);
            if (key == "id") {
                AddId(value, LocalRef{i, -1});
            } else if (key == "tag") {
                o.hasTag = content_detail::ReadString(value, o.tag, ctx_);
            } else if (key == "layer") {
                o.hasLayer = ReadLayer(value, o.layer);
            } else if (key == "active") {
                o.hasActive = content_detail::ReadBool(value, o.active, ctx_);
            } else if (key == "position") {
                o.hasPosition = content_detail::ReadFloats(value, &o.position.x, 3, ctx_);
            } else if (key == "rotation") {
                o.hasRotation = content_detail::ReadQuat(value, o.rotation, ctx_);
            } else if (key == "scale") {
                o.hasScale = content_detail::ReadFloats(value, &o.scale.x, 3, ctx_);
            } else if ((key == "components" || key == "children") && j.contains("template")) {
                // The condition tests for the key, not for o.instanceOf, so the rule also holds
                // when the template failed to load.
                ctx_.Error("a template instance takes no components or children");
            } else if (key == "components") {
                CollectComponents(value, i);
            } else if (key == "children") {
                content_detail::ReadArray(value, children, ctx_);
            } else {
                ctx_.Error("unknown key of an object");
            }
        }
        // Roots are at depth 1, so level 64 is accepted and children below it are not. Checking
        // before the recursion bounds the stack used by deeply nested input.
        if (!children.empty() && depth >= kMaxObjectDepth) {
            auto scope = ctx_.Field("children");
            ctx_.Error("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            return;
        }
        for (const Json* child : children) {
            Collect(*child, i, path, depth + 1);
        }
    }

    // Records the type and JSON of each component but leaves its fields for the second pass, since
    // they may refer to objects not collected yet.
    void CollectComponents(const Json& list, int i) {
        std::vector<const Json*> items;
        if (!content_detail::ReadArray(list, items, ctx_)) {
            return;
        }
        for (size_t k = 0; k < items.size(); ++k) {
            auto scope = ctx_.Item(k);
            const Json& c = *items[k];
            const TypeInfo* type = nullptr;
            if (!c.is_object() || !c.contains("type")) {
                ctx_.Error("a component is an object with a \"type\"");
            } else if (!c["type"].is_string()) {
                ctx_.Error("a component's \"type\" is a type name");
            } else {
                const std::string& name = c["type"].get_ref<const std::string&>();
                type = TypeRegistry::Find(name);
                if (!type) {
                    ctx_.Error("unknown component type \"" + name + "\"");
                } else if (type->Kind() != TypeKind::Component) {
                    ctx_.Error("\"" + name + "\" is not a component type");
                    type = nullptr;
                } else if (!type->CanCreate()) {
                    ctx_.Error("\"" + name + "\" is abstract and cannot be created");
                    type = nullptr;
                }
            }
            if (c.is_object() && c.contains("id")) {
                auto idScope = ctx_.Field("id");
                AddId(c["id"], LocalRef{i, static_cast<int>(k)});
            }
            // An entry is stored even when type is null, so that k stays the component's position
            // in all the lists and an id added above points at the right one. A null type has
            // already counted as an error, so Build never meets it.
            PreparedComponent prepared;
            prepared.type = type;
            file_.objects_[static_cast<size_t>(i)].components.push_back(std::move(prepared));
            index_.objects[static_cast<size_t>(i)].components.push_back(type);
            components_[static_cast<size_t>(i)].push_back(&c);
        }
    }

    // Needs the whole tree collected. The context is pointed at each object and component again,
    // because Collect left it at the last object it visited.
    void PrepareComponents() {
        for (size_t i = 0; i < file_.objects_.size(); ++i) {
            ctx_.SetObject(index_.objects[i].path);
            auto& list = file_.objects_[i].components;
            for (size_t k = 0; k < list.size(); ++k) {
                PreparedComponent& c = list[k];
                if (!c.type) {
                    continue;
                }
                const Json& j = *components_[i][k];
                ctx_.SetComponent(c.type->Name());
                if (j.contains("enabled")) {
                    auto scope = ctx_.Field("enabled");
                    // Build casts to Behaviour when enabled is false, and this check is what makes
                    // that cast valid. Even "enabled": true is refused on other components.
                    if (!c.type->IsBehaviour()) {
                        ctx_.Error("only behaviours can be disabled");
                    } else {
                        content_detail::ReadBool(j["enabled"], c.enabled, ctx_);
                    }
                }
                // These three keys are dealt with in this class and would otherwise be reported as
                // unknown fields.
                content_detail::PrepareFields(j, *c.type, {"type", "id", "enabled"}, ctx_, c.fields);
            }
            ctx_.SetComponent("");
        }
    }

    // Objects and components share one set of ids. On a repeat the first owner keeps the id, and
    // the error makes the whole file fail.
    void AddId(const Json& value, LocalRef ref) {
        std::string id;
        if (!content_detail::ReadString(value, id, ctx_)) {
            return;
        }
        if (id.empty()) {
            ctx_.Error("an id cannot be empty");
        } else if (!index_.ids.emplace(id, ref).second) {
            ctx_.Error("the id \"" + id + "\" is used twice in this file");
        }
    }

    // Accepts a layer name or an index from 0 to LayerMask::Count - 1. For an unknown name, layer
    // is put back to 0 because the negative lookup result was already written to it.
    bool ReadLayer(const Json& value, int& layer) {
        if (value.is_string()) {
            const std::string& name = value.get_ref<const std::string&>();
            layer = LayerMask::NameToLayer(name);
            if (layer < 0) {
                ctx_.Error("unknown layer name \"" + name + "\"");
                layer = 0;
                return false;
            }
            return true;
        }
        int64_t v = 0;
        if (!content_detail::ReadInteger(value, 0, LayerMask::Count - 1, v, ctx_)) {
            return false;
        }
        layer = static_cast<int>(v);
        return true;
    }

    ContentFile& file_;
    FileIndex index_;
    PrepareContext ctx_;
    // Points into the document given to Run, which must stay alive and unchanged until
    // PrepareComponents has finished.
    std::vector<std::vector<const Json*>> components_;
};

ContentFile::~ContentFile() = default;

std::unique_ptr<ContentFile> ContentFile::Prepare(const Json& doc, const std::string& path, Kind kind) {
    auto file = std::unique_ptr<ContentFile>(new ContentFile());
    file->path_ = path;
    // Fills the file through a reference. The index and the JSON pointers go away with the
    // Preparer, so Build uses only what was stored in the file.
    Preparer preparer(*file, path);
    if (!preparer.Run(doc, kind)) {
        return nullptr;
    }
    return file;
}

// A scene may have no objects; the static string then gives the returned reference something that
// outlives the call.
const std::string& ContentFile::RootName() const {
    static const std::string none;
    return objects_.empty() ? none : objects_.front().name;
}

std::vector<GameObject*> ContentFile::Build(Transform* parent) const {
    World& world = World::Current();
    BuildContext ctx(path_);
    ctx.objects.resize(objects_.size());
    ctx.components.resize(objects_.size());
    std::vector<GameObject*> roots;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const PreparedObject& o = objects_[i];
        // The parent's slot is already filled, as parents precede their children in objects_.
        // Roots carry -1 and go under the caller's transform.
        Transform* under = o.parent >= 0 ? ctx.objects[static_cast<size_t>(o.parent)]->transform() : parent;
        GameObject* go = nullptr;
        if (o.instanceOf) {
            // The nested Build uses its own context and has applied its fields before the
            // overrides below. A template holds one root, so front() is that root, and values the
            // instance did not set keep what the template gave.
            go = o.instanceOf->File().Build(under).front();
            if (o.hasName) {
                go->name = o.name;
            }
            if (o.hasTag) {
                go->tag = o.tag;
            }
            if (o.hasLayer) {
                go->SetLayer(o.layer);
            }
            Transform* t = go->transform();
            if (o.hasPosition) {
                t->SetLocalPosition(o.position);
            }
            if (o.hasRotation) {
                t->SetLocalRotation(o.rotation);
            }
            if (o.hasScale) {
                t->SetLocalScale(o.scale);
            }
            if (o.hasActive) {
                go->SetActive(o.active);
            }
        } else {
            go = world.CreateGameObject(o.name, under);
            go->tag = o.tag;
            go->SetLayer(o.layer);
            Transform* t = go->transform();
            t->SetLocalPosition(o.position);
            t->SetLocalRotation(o.rotation);
            t->SetLocalScale(o.scale);
            if (!o.active) {
                go->SetActive(false);
            }
            // Filled in file order, so the component index of a LocalRef and the k of the second
            // pass fit it directly. For an instance the slot stays empty.
            auto& made = ctx.components[i];
            made.reserve(o.components.size());
            for (const PreparedComponent& c : o.components) {
                Component* added = go->AddComponent(c.type->CreateComponent());
                made.push_back(added);
                if (!c.enabled) {
                    static_cast<Behaviour*>(added)->SetEnabled(false);
                }
            }
        }
        ctx.objects[i] = go;
        if (o.parent < 0) {
            roots.push_back(go);
        }
    }
    // Every object exists now, so references resolve whatever their order in the file.
    for (size_t i = 0; i < objects_.size(); ++i) {
        const auto& list = objects_[i].components;
        for (size_t k = 0; k < list.size(); ++k) {
            // Fields are applied through an untyped pointer, which Self supplies for this
            // component's type. Instances have empty lists here, their fields having been applied
            // in the nested Build.
            void* self = list[k].type->Self(*ctx.components[i][k]);
            for (const PreparedField& f : list[k].fields) {
                f.field->Apply(self, *f.value, ctx);
            }
        }
    }
    return roots;
}

} // namespace engine
