#pragma once
#include "engine/content/Color.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

class ChangeRendererMaterialColor;

// A further renderer of a wall (a trim, a piece of another mesh) that always shows the wall's
// colour: it follows every completed press on the wall changer it was given.
class DesignerJobRoomPartOfWall : public engine::Behaviour {
public:
    // The slot of its renderer's material list that shows the wall colour.
    int materialIndex = 0;
    // Its own colour changer, looked up when the wall initialises it.
    engine::Handle<ChangeRendererMaterialColor> changeRendererMaterialColor;

    // Follows every completed press on wallChanger from now on (once, however often it is
    // called); a null changer follows nothing (the parts of a wall that is never painted).
    void Init(ChangeRendererMaterialColor* wallChanger);
    // Stops following the wall changer it was given.
    void Release();
    // The slot shows the colour at once.
    void SetMaterialColor(const engine::Color& color);
    // The followed changer completed a press: animate to the roller's colour.
    void OnPartInteractionDone();
    ChangeRendererMaterialColor* Followed() const { return followed_.Get(); }

    void OnDestroy() override;

private:
    engine::Handle<ChangeRendererMaterialColor> followed_;
};

} // namespace shopfloor
