/*
 * Keeps a shelving unit's fill counter and empty warning in step with its stock. Stock changes,
 * the initial spawn, placing and the start of a move all lead to RefreshLabels, which counts
 * afresh from the shelves, so no running total can drift. The overrides that have Cupboard work to
 * do run it first and refresh afterwards.
 */
#include "store/shelves/CountingCupboard.h"

#include <string>

#include "core/LocalizationManager.h"
#include "engine/content/Registration.h"
#include "engine/ui/Text.h"
#include "store/shelves/Shelf.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<CountingCupboard>("CountingCupboard")
                              .Base<Cupboard>()
                              .Field("useCounterText", &CountingCupboard::useCounterText)
                              .Field("counterText", &CountingCupboard::counterText)
                              .Field("useNoProductsWarning", &CountingCupboard::useNoProductsWarning)
                              .Field("noProductsWarning", &CountingCupboard::noProductsWarning);

void ShowLabel(engine::ui::Text* label, bool shown) {
    if (label) {
        label->gameObject()->SetActive(shown);
    }
}

} // namespace

void CountingCupboard::OnProductsChanged() { RefreshLabels(); }

void CountingCupboard::OnInitialSpawned() {
    Cupboard::OnInitialSpawned();
    RefreshLabels();
}

void CountingCupboard::OnSetOnPlace() {
    Cupboard::OnSetOnPlace();
    RefreshLabels();
}

void CountingCupboard::OnStartMoving() {
    Cupboard::OnStartMoving();
    RefreshLabels();
}

// Both labels are hidden first, so one whose flag is off stays hidden whatever it showed before.
void CountingCupboard::RefreshLabels() {
    engine::ui::Text* counter = counterText.Get();
    engine::ui::Text* warning = noProductsWarning.Get();
    ShowLabel(counter, false);
    ShowLabel(warning, false);
    int products = 0;
    int spots = 0;
    int defaultSpots = 0;
    for (Shelf* shelf : Shelves()) {
        products += static_cast<int>(shelf->Products().size());
        spots += shelf->ProductSpotsCount();
        defaultSpots += shelf->DefaultSpotsCount();
    }
    if (useCounterText && counter) {
        // With 5 products on 12 spots the second line reads 5/12. With no spots yet and default
        // layouts of 12, it reads a red 0/12.
        const std::string head = "<size=60%>" + LocalizationManager::GetLocalizedString("UI_TICKETS") + "</size>\n";
        // Before any shelf has chosen a layout, the counter shows what the default layouts would hold.
        counter->SetText(spots > 0 ? head + std::to_string(products) + "/" + std::to_string(spots)
                                   : head + "<color=red>0/" + std::to_string(defaultSpots) + "</color>");
        ShowLabel(counter, true);
    }
    // A unit without shelves also counts 0 products and shows the warning; ShowLabel accepts a
    // missing label.
    if (useNoProductsWarning) {
        ShowLabel(warning, products == 0);
    }
}

} // namespace shopfloor
