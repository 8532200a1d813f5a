/*
 * Keeps the scene hierarchy and turns local poses into world poses and back. Local position,
 * rotation and scale are the stored truth; the world matrix is a cache rebuilt on demand through
 * the parents. Setters that take world values convert them into the parent's space, store them as
 * local ones and call MarkDirty, which spreads the change to the whole subtree. Transforms without
 * a parent live in the world's root list, so the sibling and attach code picks one of two lists.
 * Watched transforms also report their changes to the world.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform::~Transform() {
    // While noted_ is set the world's list holds this pointer, so it has to come out before the
    // memory goes.
    if (noted_) {
        gameObject()->world()->ForgetWatchedChange(this);
    }
}

void Transform::Unwatch() {
    // A surplus Unwatch is ignored rather than wrapping the unsigned count. When the last watcher
    // leaves, a change not yet collected is dropped with it.
    if (watchers_ != 0 && --watchers_ == 0 && noted_) {
        gameObject()->world()->ForgetWatchedChange(this);
    }
}

// Reached through NoteWatchedChange, which checks noted_ first; the flag stays set until the world
// hands the list over, so repeated moves add one entry.
void Transform::Note() {
    noted_ = true;
    gameObject()->world()->AddWatchedChange(this);
}

// Every change of a local value must end here. A child's world pose depends on its parents, so
// versions rise through the whole subtree, while matrices wait until someone reads them.
void Transform::MarkDirty() {
    ++version_;
    NoteWatchedChange();
    if (dirty_) {
        // Descendants were marked when this one was; only their versions move.
        for (Transform* child : children_) {
            child->MarkDirty();
        }
        return;
    }
    dirty_ = true;
    for (Transform* child : children_) {
        child->MarkDirty();
    }
}

uint64_t Transform::WorldVersion() const { return version_; }

const glm::mat4& Transform::localToWorldMatrix() const {
    // Asking the parent first cleans the ancestors on the way, so a clean matrix implies clean
    // matrices above it. A point is scaled, then rotated, then moved, and only then taken through
    // the parent.
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    // Stored at unit length so that repeated products do not drift and skew the matrix.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

glm::quat Transform::Euler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
    // Inverse of Euler(): yaw about Y, then pitch about X, then roll about Z.
    const glm::quat q = glm::normalize(qIn);
    // With this order the third column is (sin y cos x, -sin x, cos y cos x), which gives the
    // pitch directly and the yaw as a ratio. The clamp keeps a rounded 1.0000001 from turning asin
    // into NaN.
    const glm::mat3 m = glm::toMat3(q);
    // m = Ry * Rx * Rz; column-major: m[col][row].
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near a pitch of 90 degrees up or down cos x vanishes, and yaw and roll turn about the
        // same axis. The whole turn is given to yaw: Euler(90, 30, 10) comes back as (90, 20, 0),
        // which is the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // Brings angles into 0 to 360, so a pitch of -30 reads as 330. Values just under a full turn
    // become 0, or noise such as -0.0001 would show up as 359.9999.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0.0f) {
            deg += 360.0f;
        }
        if (deg >= 359.9995f) {
            deg = 0.0f;
        }
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Euler(degrees)); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
    // Composed from the quaternions, not taken from the matrix, so scale cannot distort it. It
    // walks up the parents on each call.
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Writes both values before a single MarkDirty, so the subtree is walked once instead of twice.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    MarkDirty();
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Euler(degrees)); }

// A plain product per axis that ignores rotation; under a rotated parent with uneven scale it is
// only an approximation of the true world scale.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::Translate(const glm::vec3& delta, Space space) {
    if (space == Space::Self) {
        // The delta is turned but not scaled: (0, 0, 2) moves two world units along forward
        // whatever the object's scale.
        SetPosition(position() + TransformDirection(delta));
    } else {
        SetPosition(position() + delta);
    }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as in the other
        // branch, about the world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        const glm::quat world = rotation();
        SetRotation(r * world);
    }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    const float len = glm::length(axis);
    // A zero axis has no direction and would divide by zero below, so the call does nothing.
    if (len <= 0.0f) {
        return;
    }
    const glm::quat r = glm::angleAxis(glm::radians(degrees), axis / len);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction to face, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) {
        return;
    }
    // The left-handed variant is the one that points +Z at the target, matching forward().
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) { LookAt(target.position(), worldUp); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
// The zero w drops the translation but keeps rotation and scale, unlike TransformDirection, which
// only rotates.
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(v, 0.0f));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject()->world()->RootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject()->world()->MutableRoots();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    // Clamped after the removal, so the index counts places among the other siblings. Moving A in
    // [A, B, C] to 2 leaves [B, C] and inserts at its end, giving [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : gameObject()->world()->RootTransforms();
    // The list still contains this transform, so the size is one too high; SetSiblingIndex clamps
    // it to the last place.
    SetSiblingIndex(static_cast<int>(list.size()));
}

// A transform counts as a child of itself, which is also how SetParent refuses to make an object
// its own parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other) {
            return true;
        }
    }
    return false;
}

// Goes down one level per name and takes the first live match without backtracking: if the first
// "a" has no "b", "a/b" yields null even when a second "a" has one. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject()->name == part && !child->gameObject()->IsDestroying()) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// Changes links only, leaving pose and versions alone. SetParent follows it with AttachTo and
// MarkDirty.
void Transform::Detach() {
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    } else if (gameObject() && gameObject()->world()) {
        std::erase(gameObject()->world()->MutableRoots(), this);
    }
}

void Transform::AttachTo(Transform* parent, int index) {
    auto& list = parent ? parent->children_ : gameObject()->world()->MutableRoots();
    parent_ = parent;
    // An index out of range, such as the -1 passed by SetParent, means the end of the list.
    if (index < 0 || index > static_cast<int>(list.size())) {
        list.push_back(this);
    } else {
        list.insert(list.begin() + index, this);
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) {
        return;
    }
    if (newParent && newParent->IsChildOf(this)) {
        return; // would make a cycle
    }
    // Taken before the links change, since all of these are worked out through the old parents.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = gameObject()->activeInHierarchy();
    Detach();
    AttachTo(newParent, -1);
    if (worldPositionStays) {
        if (newParent) {
            localPosition_ = newParent->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
            const glm::vec3 ps = newParent->lossyScale();
            // A world scale of 2 under a parent scale of 4 becomes 0.5. An axis the parent
            // flattens to zero gets 0 instead of a division by zero.
            localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                    ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values are kept, because a new parent alone moves the world pose.
    MarkDirty();
    // The new parent may be inactive, or the old one may have been, so callbacks can fire from
    // here.
    gameObject()->world()->OnHierarchyActiveMaybeChanged(gameObject(), wasActive);
}

void Transform::DetachChildren() {
    // SetParent takes the child out of this list, which is what ends the loop. Working from the
    // back, the last child reaches the root list first.
    while (!children_.empty()) {
        children_.back()->SetParent(nullptr, true);
    }
}

} // namespace engine
