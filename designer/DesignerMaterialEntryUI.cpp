/*
 * Holds the behaviour shared by wall paint and floor texture entries, written once as a template
 * and instantiated for both kinds at the end. Init stores the record, fills the labels and puts
 * the entry on its kind's list; from then on a tap, a language change or a bought licence leads
 * back to UpdateData. Taps and licences refresh the whole list, because they can change the marks
 * and buttons of other entries too. Leave undoes this, and the last entry to go also drops the
 * licence subscription.
 */
#include "designer/DesignerMaterialEntryUI.h"

#include <algorithm>
#include <string>

#include "core/LocalizationManager.h"
#include "core/catalogue/LicenseData.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "designer/FloorTextureEntryUI.h"
#include "designer/PaintEntryUI.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
// The kind's one licence subscription: every entry refreshing every entry would be N^2 work.
template <class License>
struct LicenseSubscription {
    // Kept together with the token, because a token can only be removed from the event of the
    // manager that issued it.
    engine::Handle<DesignerJobManager> manager;
    typename engine::Event<License*>::Token token = 0;
};
// The static is separate for each License type, so paints and floor textures hold independent
// subscriptions.
template <class License>
LicenseSubscription<License>& Subscription() {
    static LicenseSubscription<License> subscription;
    return subscription;
}
} // namespace

template <class Entry, class Data, class License>
void DesignerMaterialEntryUI<Entry, Data, License>::RefreshEntries() {
    // A copy: an entry may go away while another refreshes.
    const auto live = entries;
    for (const auto& entry : live) {
        if (Entry* e = entry.Get()) {
            e->UpdateData();
        }
    }
}

template <class Entry, class Data, class License>
void DesignerMaterialEntryUI<Entry, Data, License>::RefreshEntriesOnDesignerJobStatusChanged() {
    RefreshEntries();
}

// Does nothing when the current manager is already subscribed to. If the manager was replaced and
// the old one still lives, its token is removed before the new one is stored. Without a manager
// nothing is recorded, so the next entry to start listening tries again.
template <class Entry, class Data, class License>
void DesignerMaterialEntryUI<Entry, Data, License>::EnsureLicenseSubscription() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    LicenseSubscription<License>& s = Subscription<License>();
    if (!manager || s.manager.Get() == manager) {
        return;
    }
    if (DesignerJobManager* old = s.manager.Get()) {
        Entry::LicenseBought(*old).Remove(s.token);
    }
    s.manager.Reset(manager);
    // The lambda captures no entry, so the subscription can outlive the entry that made it.
    s.token = Entry::LicenseBought(*manager).Add([](License* license) { OnLicenseBought(license); });
}

template <class Entry, class Data, class License>
void DesignerMaterialEntryUI<Entry, Data, License>::OnLicenseBought(License*) {
    RefreshEntries();
}

// The record field lives in the kind's own class; the cast is valid because Entry derives from
// this template.
template <class Entry, class Data, class License>
Data* DesignerMaterialEntryUI<Entry, Data, License>::Material() const {
    return static_cast<const Entry*>(this)->MaterialField();
}

// The record must be stored before UpdateData, which reads it back through Material(). A second
// Init swaps the record and redraws, but StartListening then returns false, so the entry is not
// listed twice.
template <class Entry, class Data, class License>
void DesignerMaterialEntryUI<Entry, Data, License>::Init(Data* data) {
    static_cast<Entry*>(this)->MaterialField() = data;
    if (data) {
        naming_.Apply(*gameObject(), data->ProductId());
    }
    const std::string prefix = std::string(Entry::kTypeName) + " '" + gameObject()->name + "': ";
    if (!data) {
        engine::Log::Warning(prefix + "no " + Entry::kNoun + " to show");
    } else if (!data->License) {
        engine::Log::Warning(prefix + Entry::kNoun + " " + std::to_string(data->ProductId()) + " has no licence; it shows as locked");
    }
    UpdateData();
    if (StartListening()) {
        entries.emplace_back(static_cast<Entry*>(this));
        EnsureLicenseSubscription();
    }
}

template <class Entry, class Data, class License>
bool DesignerMaterialEntryUI<Entry, Data, License>::Unlocked() const {
    const Data* data = Material();
    return data && data->IsUnlocked();
}

template <class Entry, class Data, class License>
bool DesignerMaterialEntryUI<Entry, Data, License>::Chosen() const {
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    const Data* data = Material();
    return data && manager && Entry::IsChosen(*manager, data);
}

template <class Entry, class Data, class License>
void DesignerMaterialEntryUI<Entry, Data, License>::UpdateData() {
    Data* data = Material();
    // Without a record the labels keep what they had, and the button ends up hidden because
    // Unlocked() is false.
    if (!data) {
        UpdateButtonActive();
        return;
    }
    if (ProductName) {
        ProductName->SetText(data->GetName());
    }
    if (Image) {
        Image->sprite = data->ProductSprite();
    }
    if (SelectedText) {
        SelectedText->SetText(LocalizationManager::GetLocalizedString("UI_SELECTED"));
        SetShown(SelectedText.Get(), Chosen());
    }
    static_cast<Entry*>(this)->ShowPrice();
    UpdateButtonActive();
    if (RequiredLicenseText) {
        const bool locked = !Unlocked();
        SetShown(RequiredLicenseText.Get(), locked);
        if (locked) {
            // A licence with product id 2 gives its localized text, a space and "3"; a material
            // without a licence gets the general text.
            const LicenseData* license = data->License;
            // Licence numbers are shown from 1.
            RequiredLicenseText->SetText(license ? LocalizationManager::GetLocalizedString(license->GetRequiredLicenseLocalizationKey()) +
                                                       " " + std::to_string(license->ProductId() + 1)
                                                 : LocalizationManager::GetLocalizedString("UI_REQUIRED_LICENSE"));
        }
    }
}

template <class Entry, class Data, class License>
void DesignerMaterialEntryUI<Entry, Data, License>::UpdateButtonActive() {
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    const bool visiting = manager && manager->whileDesigningHouse;
    // The button needs all three: a house visit, an unlocked material, and one that is not chosen
    // already.
    SetShown(Button.Get(), visiting && Unlocked() && !Chosen());
}

template <class Entry, class Data, class License>
void DesignerMaterialEntryUI<Entry, Data, License>::OnClick() {
    // Raised before the refresh, so that a choice made by the listeners is what the entries then
    // show.
    Entry::OnClickEvent.Raise(Material());
    RefreshEntries();
}

// Must bear being run twice, from OnDestroy and from the destructor: the second time StopListening
// returns early, the list no longer holds the entry, and a cleared subscription has no manager to
// remove from.
template <class Entry, class Data, class License>
void DesignerMaterialEntryUI<Entry, Data, License>::Leave() {
    StopListening();
    std::erase_if(entries, [this](const engine::Handle<Entry>& e) { return !e || e.Get() == this; });
    if (entries.empty()) {
        LicenseSubscription<License>& s = Subscription<License>();
        if (DesignerJobManager* manager = s.manager.Get()) {
            Entry::LicenseBought(*manager).Remove(s.token);
        }
        // Clearing the manager matters: otherwise the next first entry would find the same manager
        // recorded and would not subscribe again.
        s = LicenseSubscription<License>{};
    }
}

// The template bodies are in this source file, so each kind needs its instantiation here; without
// it, its uses elsewhere would fail to link.
template class DesignerMaterialEntryUI<PaintEntryUI, DesignerColorData, DesignerWallPaintsLicenseData>;
template class DesignerMaterialEntryUI<FloorTextureEntryUI, DesignerTextureData, DesignerFloorTextureLicenseData>;

} // namespace shopfloor
