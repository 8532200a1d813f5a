#pragma once

namespace shopfloor {

// A shelf's optional focus animation: played forward when the shelf takes the focus, back when
// the focus leaves it.
class IShelfSelectAnim {
public:
    virtual ~IShelfSelectAnim() = default;
    virtual void PlayForward() = 0;
    virtual void PlayBack() = 0;
};

} // namespace shopfloor
