#pragma once

namespace engine {
class Transform;
} // namespace engine

namespace shopfloor {

// Something the trash bin (and the box-clearing services) can take.
class ITrashable {
public:
    virtual ~ITrashable() = default;
    virtual bool CanBeTrashed() = 0;
    virtual void TrashIt(engine::Transform* trashPoint) = 0;
};

} // namespace shopfloor
