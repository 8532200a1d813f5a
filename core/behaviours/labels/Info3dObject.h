#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// A label over a character: pops up when it starts and keeps facing what it tracks.
class Info3dObject : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Text> label;
    engine::Handle<engine::Transform> tracked;

    void Start() override;
    void Update() override;

    void SetLabel(const std::string& text);
    void SetTracking(engine::Transform* target);
};

} // namespace shopfloor
