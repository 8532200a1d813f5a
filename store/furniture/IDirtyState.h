#pragma once

namespace shopfloor {

// The dirty look of a decoration: switched on and off, animated over 0.3 s or at once.
class IDirtyState {
public:
    virtual ~IDirtyState() = default;
    virtual void MakeDirty(bool anim) = 0;
    virtual void UnDirty(bool anim) = 0;
};

} // namespace shopfloor
