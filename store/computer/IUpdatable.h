#pragma once

namespace shopfloor {

class IBuyable;

// An entry of a buyable list: bound to its item once, refreshed whenever the list is.
class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual void UpdateState() = 0;
    virtual void Init(IBuyable* item) = 0;
};

} // namespace shopfloor
