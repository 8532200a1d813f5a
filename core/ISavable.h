#pragma once

namespace shopfloor {

// Something that puts its live state into the save data: with force the save file is written at
// once, otherwise the values ride along with the next write.
class ISavable {
public:
    virtual ~ISavable() = default;
    virtual void SaveData(bool force) = 0;
};

} // namespace shopfloor
