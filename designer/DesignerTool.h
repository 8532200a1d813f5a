#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace engine {
struct Sprite;
}

namespace shopfloor {

// A tool the player holds in a job house (hand, paint roller, floor trowel, hammer). It decides
// whether work with it is possible and animates itself; the house's parts do the work.
class DesignerTool : public engine::Behaviour {
public:
    // Unique among the player's tools; 0 is the one given at the start of a visit.
    int id = 0;
    // Holds the tool's model; usually the tool's own object, which showing activates and hiding
    // deactivates.
    engine::Handle<engine::GameObject> container;
    engine::Sprite* icon = nullptr;
    std::string localizationKey;
    bool canGrabObjects = false;
    engine::Sprite* extraButtonIcon = nullptr;
    std::string extraButtonTextKey;
    // The hold time of targets while the tool is shown.
    bool overrideInteractionDuration = false;
    float overrideInteractionDurationValue = 1.0f;

    int Id() const { return id; }
    engine::Sprite* Icon() const { return icon; }
    const std::string& LocalizationKey() const { return localizationKey; }
    engine::Sprite* ExtraButtonIcon() const { return extraButtonIcon; }
    const std::string& ExtraButtonTextKey() const { return extraButtonTextKey; }
    bool CanGrab() const { return canGrabObjects; }

    virtual bool CanWork() = 0;
    // The tool has just been made current and visible.
    virtual void ShowTool();
    // A hold on a target began.
    virtual void StartUse() = 0;
    // The hold ended, early or complete.
    virtual void StopUse() = 0;
    virtual void OnUsingMaterialChanged() = 0;
    // Puts the tool away: the tool's object (and a separate container) becomes inactive.
    virtual void HideTool();
};

} // namespace shopfloor
