#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale in a hierarchy. Conventions: +Z is forward, +Y up, +X right;
// Euler angles are degrees applied Z, then X, then Y.
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;
    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    Transform* parent() const { return parent_; }
    Transform* root();
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Grows whenever this transform's world pose may have changed.
    uint64_t WorldVersion() const;

    // While watched (counted: each Watch needs its Unwatch), a change of the world pose or of the
    // object's layer puts the transform once in its world's list of watched changes, so the one
    // module that watches (the physics) looks at what changed instead of at every transform.
    void Watch() { ++watchers_; }
    void Unwatch();

    static glm::quat Euler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

private:
    friend class World;
    friend class GameObject;
    void MarkDirty();
    // Notes a change for whoever watches (the layer's changes come through here too).
    void NoteWatchedChange() {
        if (watchers_ != 0 && !noted_) {
            Note();
        }
    }
    void Note();
    void AttachTo(Transform* parent, int index);
    void Detach();

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
    mutable uint64_t version_ = 1;
    uint32_t watchers_ = 0;
    bool noted_ = false; // in the world's list of watched changes
};

} // namespace engine
