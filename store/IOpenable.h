#pragma once

namespace shopfloor {

// Something carried that opens and closes in the hands (the boxes).
class IOpenable {
public:
    virtual ~IOpenable() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpened() = 0;
};

} // namespace shopfloor
