#pragma once

namespace shopfloor {

// A part of a designer house worked on with a long press: the interaction system calls it once
// the press is complete, and the part finishes the tool's work on it.
class ILongClickHandler {
public:
    virtual ~ILongClickHandler() = default;
    virtual void LongClickCompleted() = 0;
};

} // namespace shopfloor
