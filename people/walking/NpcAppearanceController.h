#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace shopfloor {

// Gives a character one random hair and one random face of its authored alternatives.
class NpcAppearanceController : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> hairs;
    std::vector<engine::Handle<engine::GameObject>> faces;

    void Awake() override;

private:
    static void ShowOne(std::vector<engine::Handle<engine::GameObject>>& list);
};

} // namespace shopfloor
