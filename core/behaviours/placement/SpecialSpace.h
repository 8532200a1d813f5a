#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace shopfloor {

class SpecialSpaceRenderTip;

enum class SpecialSpaceTypes { None = 0, Reception = 1, Room = 2 };

// A typed zone furniture may be placed in. Every started zone is kept in one registry, in the
// order the zones started, so a lookup by type finds the oldest.
class SpecialSpace : public engine::Behaviour {
public:
    SpecialSpaceTypes SpaceType = SpecialSpaceTypes::None;
    engine::Handle<SpecialSpaceRenderTip> specialSpaceRenderTip;

    void Start() override;
    void OnDestroy() override;

    // The first live zone of the type, or none.
    static SpecialSpace* FindSpecialSpace(SpecialSpaceTypes type);
    // Live zones in start order.
    static std::vector<SpecialSpace*> Registered();

    // Switches the zone's highlight; without a tip nothing happens.
    void SetRenderTipActive(bool value);

private:
    SpecialSpaceRenderTip* Tip();
    static std::vector<engine::Handle<SpecialSpace>>& Registry();
    bool registered_ = false;
};

// The highlights a piece of furniture switched on while it is being placed: the first zone of
// each type it may stand in. Every one switched on is switched off again, not only the last.
class SpecialSpaceTips {
public:
    void SwitchOn(const std::vector<SpecialSpaceTypes>& allowedTypes);
    void SwitchOff();
    const std::vector<engine::Handle<SpecialSpace>>& SwitchedOn() const { return switchedOn_; }

private:
    std::vector<engine::Handle<SpecialSpace>> switchedOn_;
};

} // namespace shopfloor
