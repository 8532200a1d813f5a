#pragma once
#include <vector>

#include "designer/DesignerShopEntryUI.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

// A wall paint or floor texture entry of the designing tab: besides the shared parts, the use
// price, the licence it needs while locked, and the kind's class-wide list, click event and one
// licence subscription. `Entry` (the kind's own class) gives:
//   MaterialField()      its record field (a reference to it, and its value when const);
//   kTypeName, kNoun     the kind's name and its record's noun, for the log lines;
//   IsChosen(m, data)    the record is what the manager's tool now holds;
//   LicenseBought(m)     the manager's event for a new licence of the kind;
//   ShowPrice()          fills the price labels.
template <class Entry, class Data, class License>
class DesignerMaterialEntryUI : public DesignerShopEntryUI {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> RequiredLicenseText;
    engine::Handle<engine::ui::Text> UsePriceLabel;
    engine::Handle<engine::ui::Text> UsePriceValueLabel;

    // (Each kind declares its own class-wide OnClickEvent, heard by the designer-job manager
    // during a visit.)
    // Every live entry of the kind, in the order they were initialised.
    static inline std::vector<engine::Handle<Entry>> entries;
    // UpdateData on every entry.
    static void RefreshEntries();
    // Data and buttons of every entry: a visit's start clears the chosen material, so the mark
    // must follow too, not only the buttons.
    static void RefreshEntriesOnDesignerJobStatusChanged();

    void Init(Data* data);
    void UpdateData() override;
    void UpdateButtonActive();
    void OnClick() override;

protected:
    // Off the lists and events; the kind's destructor and OnDestroy call it.
    void Leave();

private:
    Data* Material() const;
    // The material is unlocked (one with no licence never is).
    bool Unlocked() const;
    bool Chosen() const;
    // One manager subscription for the whole kind, made by the first entry.
    static void EnsureLicenseSubscription();
    static void OnLicenseBought(License* license);
};

} // namespace shopfloor
