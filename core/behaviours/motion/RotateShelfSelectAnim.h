/*
 * Declares the shelf selection animation as a scene component that can also be driven through the
 * IShelfSelectAnim interface.
 */
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "store/shelves/IShelfSelectAnim.h"

namespace shopfloor {

// Turns a pivot open and back, for authored events.
class RotateShelfSelectAnim : public engine::Behaviour, public IShelfSelectAnim {
public:
    engine::Handle<engine::Transform> pivot;
    float duration = 0.0f;
    glm::vec3 defaultLocalEulerAngles{0.0f};
    glm::vec3 openLocalEulerAngles{0.0f};
    // The latest turn, shared by both directions so that either can cancel the other.
    engine::Tween tweener;

    void PlayForward() override;
    void PlayBack() override;

private:
    void TurnTo(const glm::vec3& angles);
};

} // namespace shopfloor
