/*
 * Fills a list with one view per service and keeps that list in step with the animated container
 * around it. Enabling the component subscribes to the container's show and hide events, and
 * disabling it drops them again. PopulateWithServices builds the views in the order given and
 * stores handles to them in _views; showing and hiding then only switch those views on and off.
 * Sorting happens on show, by moving the existing views among their siblings, so a list filled
 * while the container is already visible keeps the caller's order until the next show.
 */
#include "store/computer/StoreServicesView.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/RectTransform.h"
#include "people/services/StoreService.h"
#include "people/services/StoreServicesManager.h"
#include "store/computer/StoreServiceView.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<StoreServicesView>("StoreServicesView")
                              .Field("_content", &StoreServicesView::_content)
                              .Field("_serviceViewPrefab", &StoreServicesView::_serviceViewPrefab)
                              .Field("_uiContainer", &StoreServicesView::_uiContainer)
                              .Field("orderByAvailableToBuy", &StoreServicesView::orderByAvailableToBuy);

// With no manager present, each service counts as idle, so sorting still works and falls back to
// display order and level.
bool IsRunning(const StoreService* service) {
    StoreServicesManager* manager = StoreServicesManager::Instance();
    return manager && manager->IsServiceActive(service);
}

} // namespace

void StoreServicesView::OnEnable() {
    // Drops any earlier subscription first, so enabling twice cannot leave two handlers on the
    // container.
    StopListening();
    if (engine::ui::AnimatedView* container = _uiContainer.Get()) {
        listened_ = container;
        showToken_ = container->OnShowing.Add([this] { OnShow(); });
        hideToken_ = container->OnHiding.Add([this] { OnHide(); });
    }
    // Enabled while the computer is already up (a page opened later): its show is not missed.
    if (ContainerVisible()) {
        OnShow();
    }
}

void StoreServicesView::OnDisable() { StopListening(); }

// Removes the handlers from listened_, the container they were added to, rather than from
// _uiContainer, which may have been pointed elsewhere since. Clearing the handle and tokens makes
// a second call harmless.
void StoreServicesView::StopListening() {
    if (engine::ui::AnimatedView* container = listened_.Get()) {
        container->OnShowing.Remove(showToken_);
        container->OnHiding.Remove(hideToken_);
    }
    listened_.Reset();
    showToken_ = 0;
    hideToken_ = 0;
}

bool StoreServicesView::ContainerVisible() const {
    const engine::ui::AnimatedView* container = _uiContainer.Get();
    return container && (container->IsShowing() || container->IsVisible());
}

void StoreServicesView::PopulateWithServices(const std::vector<StoreService*>& services) {
    engine::ui::RectTransform* content = _content.Get();
    if (!content || !_serviceViewPrefab) {
        engine::Log::Error("StoreServicesView: no _content or _serviceViewPrefab; the services list stays empty");
        return;
    }
    engine::Transform* parent = content->transform();
    // Counts down so that the indexes still to visit stay valid even if a destroyed child leaves
    // the parent at once.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        engine::Destroy(parent->GetChild(i)->gameObject());
    }
    _views.clear();
    const bool visible = ContainerVisible();
    for (StoreService* service : services) {
        if (!service) {
            continue;
        }
        engine::GameObject* go = engine::Instantiate(_serviceViewPrefab, parent);
        StoreServiceView* view = go ? go->GetComponent<StoreServiceView>() : nullptr;
        if (!view) {
            engine::Log::Error("StoreServicesView: the service view template has no StoreServiceView");
            if (go) {
                engine::Destroy(go);
            }
            return;
        }
        view->Setup(service);
        // The show and hide events only report changes, so a new view has to take the container's
        // present state here.
        go->SetActive(visible);
        _views.emplace_back(view);
    }
}

std::vector<StoreService*> StoreServicesView::OrderedForBuying(const std::vector<StoreService*>& services) {
    struct Keyed {
        StoreService* service;
        bool running;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(services.size());
    for (StoreService* s : services) {
        // The running state is read once per service, before sorting, so the comparison sees the
        // same answer throughout. A null service counts as idle with order 0 and level 0.
        keyed.push_back({s, s && IsRunning(s)});
    }
    // For example, A running with order 1, B idle with order 2 and level 5, and C idle with order
    // 2 and level 3 come out as C, B, A.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.running != b.running) {
            return !a.running;
        }
        const int orderA = a.service ? a.service->DisplayOrder : 0;
        const int orderB = b.service ? b.service->DisplayOrder : 0;
        if (orderA != orderB) {
            return orderA < orderB;
        }
        const int levelA = a.service ? a.service->RequiredStoreLevel : 0;
        const int levelB = b.service ? b.service->RequiredStoreLevel : 0;
        return levelA < levelB;
    });
    std::vector<StoreService*> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) {
        out.push_back(k.service);
    }
    return out;
}

void StoreServicesView::OnShow() {
    engine::Log::Info("<color=red> OnShow");
    std::vector<StoreServiceView*> live;
    for (const auto& handle : _views) {
        if (StoreServiceView* view = handle.Get()) {
            view->gameObject()->SetActive(true);
            live.push_back(view);
        }
    }
    if (!orderByAvailableToBuy || live.empty()) {
        return;
    }
    std::vector<StoreService*> services;
    services.reserve(live.size());
    for (StoreServiceView* view : live) {
        services.push_back(view->StoreService());
    }
    const std::vector<StoreService*> ordered = OrderedForBuying(services);
    // Marks views already moved: if two views show the same service, it appears twice in the
    // sorted list and each appearance must claim a different view.
    std::vector<bool> placed(live.size(), false);
    for (StoreService* service : ordered) {
        for (size_t i = 0; i < live.size(); ++i) {
            if (!placed[i] && live[i]->StoreService() == service) {
                placed[i] = true;
                // Moving each view to the end in sorted order leaves them sorted: X, Y, Z with the
                // wanted order Z, X, Y goes through X Y Z, then Y Z X, then Z X Y.
                live[i]->transform()->SetAsLastSibling();
                break;
            }
        }
    }
}

void StoreServicesView::OnHide() {
    engine::Log::Info("<color=red> OnHide");
    for (const auto& handle : _views) {
        if (StoreServiceView* view = handle.Get()) {
            view->gameObject()->SetActive(false);
        }
    }
}

} // namespace shopfloor
