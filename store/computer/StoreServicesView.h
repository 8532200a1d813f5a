#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Template;
namespace ui {
class AnimatedView;
class RectTransform;
} // namespace ui
} // namespace engine

namespace shopfloor {

class StoreService;
class StoreServiceView;

// The services page of the computer: one view per service shown in the list, built once at
// start-up, shown and hidden with the computer and ordered each time it shows.
class StoreServicesView : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::RectTransform> _content;
    engine::Template* _serviceViewPrefab = nullptr;
    engine::Handle<engine::ui::AnimatedView> _uiContainer;
    bool orderByAvailableToBuy = true;

    // ---- State ------------------------------------------------------------------------------
    std::vector<engine::Handle<StoreServiceView>> _views;

    // ---- Engine calls -----------------------------------------------------------------------
    void OnEnable() override;
    void OnDisable() override;

    void PopulateWithServices(const std::vector<StoreService*>& services);
    void OnShow();
    void OnHide();

    // The services in the order the page lists them: idle before running, then DisplayOrder,
    // then required level; ties keep their order.
    static std::vector<StoreService*> OrderedForBuying(const std::vector<StoreService*>& services);

private:
    bool ContainerVisible() const;
    void StopListening();

    engine::Handle<engine::ui::AnimatedView> listened_;
    uint64_t showToken_ = 0;
    uint64_t hideToken_ = 0;
};

} // namespace shopfloor
