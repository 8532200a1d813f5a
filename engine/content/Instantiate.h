#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class Template;
class Transform;

// Makes a copy of a template, or of a live object and everything below it, in the current world,
// inside one creation batch (every Awake of the copy before any OnEnable or Start). References
// inside the original point into the copy; references to anything outside stay as they were.
// A live object's copy gets its registered fields and properties (components of unregistered
// types are left out, with a warning). Returns the copy's root; null (one log line) for a null or
// broken original.

// The root keeps the authored (or the original's) local pose under parent.
GameObject* Instantiate(const Template* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
// The root is placed at the world position and rotation.
GameObject* Instantiate(const Template* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

} // namespace engine
