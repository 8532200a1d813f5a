#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Template;
}
namespace engine::ui {
class RectTransform;
}

namespace shopfloor {

class IBuyable;
class IUpdatable;

// A plain list of things bought outright (store sections, reception upgrades).
class BuyableListView : public engine::Behaviour {
public:
    engine::Handle<engine::ui::RectTransform> ProductParent;
    engine::Template* ProductEntryPrefab = nullptr;
    engine::Handle<engine::ui::RectTransform> ContentCotainer;
    bool ResetScrollY = false;

    // The entries that take updates; entries without an updatable part are not in it.
    std::vector<IUpdatable*> updatables;

    // One entry per item under ProductParent.
    void Init(const std::vector<IBuyable*>& items);
    // Refreshes every entry, then scrolls to the top when ResetScrollY is set.
    void UpdateState();

private:
    // The objects of the updatables, in the same order: an entry destroyed meanwhile is skipped.
    std::vector<engine::Handle<engine::GameObject>> updatableObjects_;
};

} // namespace shopfloor
