#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/catalogue/ProductType.h"
#include "engine/core/Routine.h"
#include "store/GrabbedObject.h"
#include "store/IOpenable.h"
#include "store/boxes/ITrashable.h"

namespace engine {
class Animation;
class Template;
class Transform;
} // namespace engine

namespace shopfloor {

class GeneralProduct;

// The common base of every cardbox: carried, opened and closed with its "Open"/"Close" clips,
// thrown, and trashed once empty. Only persistent boxes are saved by the environment.
class CardboxGeneral : public GrabbedObject, public IOpenable, public ITrashable {
public:
    static constexpr float TrashSeconds = 0.2f;

    // ---- Authored ---------------------------------------------------------------------------
    // The keyframe animation holding the clips "Open" and "Close".
    engine::Handle<engine::Animation> Animation;
    // Product places inside the box.
    std::vector<engine::Handle<engine::Transform>> spots;

    // ---- State ------------------------------------------------------------------------------
    bool closed = true;
    // The local scale the box had when initialised.
    glm::vec3 defaultScale{1.0f};

    // ---- Overridable ------------------------------------------------------------------------
    virtual void Init(GeneralProduct* pd, int number, bool persistent);
    virtual ProductType GetProductType();
    virtual GeneralProduct* GetProductData();
    virtual int GetProductsNumber();
    void Close() override;
    void Open() override;
    bool IsOpened() override;
    virtual bool HasProducts();

    // OPEN first while closed, CLOSE first while open, then the carried-object actions.
    ActionList GetAvailableActions(InteractionSystem* source) override;

    // ---- Operations -------------------------------------------------------------------------
    bool Persistent() const { return persistent_; }
    void SetPersistent(bool value) { persistent_ = value; }
    void StoreScale();
    void RestoreScale();
    virtual bool CanMoveToWarehouse();
    // Not carried, empty and not already on its way to the bin.
    bool CanBeTrashed() override;
    void TrashIt(engine::Transform* trashPoint) override;
    // Set from TrashIt until the box is gone, or while its object is being destroyed: such a box
    // is never saved again (the environment skips it).
    bool IsBeingTrashed() const;
    // The box leaves the world by another road (swallowed by the warehouse): from now on it is
    // left out of the saves the same way as a trashed box, and cannot be stored or trashed again.
    void MarkLeaving() { beingTrashed_ = true; }
    // Runs action after delay seconds of the frame clock, on this box (ends with the box).
    engine::RoutineHandle DelayedAction(float delay, std::function<void()> action);

    // The box's kind is the template it was made from; the environment tells it when it spawns
    // the box. A box made otherwise has no kind and matches none.
    void SetTemplate(const engine::Template* madeFrom);
    const std::string& TemplateId() const { return templateId_; }
    bool IsMadeFrom(const engine::Template* boxTemplate) const;

protected:
    // Plays a clip of the authored animation, if there is one.
    void PlayClip(const char* name);

    bool persistent_ = false;
    bool beingTrashed_ = false;

private:
    std::string templateId_;
};

} // namespace shopfloor
