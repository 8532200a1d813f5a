#pragma once
#include "engine/core/GameObject.h"

namespace engine {
class Template;
}

namespace shopfloor {

// A sign over a character, made from its template the first time it is shown.
class IconClient : public engine::Behaviour {
public:
    engine::Template* signPrefab = nullptr;
    engine::Handle<engine::GameObject> sign;

    void ShowSign(bool value);
};

} // namespace shopfloor
