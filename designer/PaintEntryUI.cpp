#include "designer/PaintEntryUI.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/catalogue/LicenseData.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<PaintEntryUI>("PaintEntryUI")
                              .Field("ProductName", &PaintEntryUI::ProductName)
                              .Field("Image", &PaintEntryUI::Image)
                              .Field("RequiredLicenseText", &PaintEntryUI::RequiredLicenseText)
                              .Field("Button", &PaintEntryUI::Button)
                              .Field("SelectedText", &PaintEntryUI::SelectedText)
                              .Field("UsePriceLabel", &PaintEntryUI::UsePriceLabel)
                              .Field("UsePriceValueLabel", &PaintEntryUI::UsePriceValueLabel)
                              .Method("OnClick", &PaintEntryUI::OnClick);

// The kind's one licence subscription: every entry refreshing every entry would be N^2 work.
struct LicenseSubscription {
    engine::Handle<DesignerJobManager> manager;
    engine::Event<DesignerWallPaintsLicenseData*>::Token token = 0;
};
LicenseSubscription& Subscription() {
    static LicenseSubscription subscription;
    return subscription;
}

void SetShown(engine::Component* part, bool shown) {
    if (part) {
        part->gameObject()->SetActive(shown);
    }
}
} // namespace

void PaintEntryUI::RefreshEntries() {
    // A copy: an entry may go away while another refreshes.
    const auto live = entries;
    for (const auto& entry : live) {
        if (PaintEntryUI* e = entry.Get()) {
            e->UpdateData();
        }
    }
}

void PaintEntryUI::RefreshEntriesOnDesignerJobStatusChanged() { RefreshEntries(); }

void PaintEntryUI::EnsureLicenseSubscription() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    LicenseSubscription& s = Subscription();
    if (!manager || s.manager.Get() == manager) {
        return;
    }
    if (DesignerJobManager* old = s.manager.Get()) {
        old->OnNewWallPaintsLicenseBought.Remove(s.token);
    }
    s.manager.Reset(manager);
    s.token = manager->OnNewWallPaintsLicenseBought.Add([](DesignerWallPaintsLicenseData* license) { OnLicenseBought(license); });
}

void PaintEntryUI::OnLicenseBought(DesignerWallPaintsLicenseData*) { RefreshEntries(); }

void PaintEntryUI::Init(DesignerColorData* data) {
    colorData = data;
    if (data) {
        naming_.Apply(*gameObject(), data->ProductId());
    }
    if (!data) {
        engine::Log::Warning("PaintEntryUI '" + gameObject()->name + "': no colour to show");
    } else if (!data->License) {
        engine::Log::Warning("PaintEntryUI '" + gameObject()->name + "': colour " + std::to_string(data->ProductId()) +
                             " has no licence; it shows as locked");
    }
    UpdateData();
    if (!initialised_) {
        initialised_ = true;
        if (engine::ui::Button* button = Button.Get()) {
            clickToken_ = button->onClick.Add(this, &PaintEntryUI::OnClick);
        }
        entries.emplace_back(this);
        EnsureLicenseSubscription();
        localization_ = &engine::Localization::Current();
        localizationLife_ = localization_->LifeToken();
        localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale&) { UpdateData(); });
    }
}

bool PaintEntryUI::Unlocked() const { return colorData && colorData->IsUnlocked(); }

bool PaintEntryUI::Chosen() const {
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    return colorData && manager && manager->WallPaintingColor() == colorData;
}

void PaintEntryUI::UpdateData() {
    if (!colorData) {
        UpdateButtonActive();
        return;
    }
    if (ProductName) {
        ProductName->SetText(colorData->GetName());
    }
    if (Image) {
        Image->sprite = colorData->ProductSprite();
    }
    if (SelectedText) {
        SelectedText->SetText(LocalizationManager::GetLocalizedString("UI_SELECTED"));
        SetShown(SelectedText.Get(), Chosen());
    }
    if (UsePriceLabel) {
        UsePriceLabel->SetText(LocalizationManager::GetLocalizedString("UI_USE_PRICE") + ":");
    }
    if (UsePriceValueLabel) {
        UsePriceValueLabel->SetText(FloatText(colorData->GetPrice()) + " <sprite=0>");
    }
    UpdateButtonActive();
    if (RequiredLicenseText) {
        const bool locked = !Unlocked();
        SetShown(RequiredLicenseText.Get(), locked);
        if (locked) {
            const LicenseData* license = colorData->License;
            // Licence numbers are shown from 1.
            RequiredLicenseText->SetText(license ? LocalizationManager::GetLocalizedString(license->GetRequiredLicenseLocalizationKey()) +
                                                       " " + std::to_string(license->ProductId() + 1)
                                                 : LocalizationManager::GetLocalizedString("UI_REQUIRED_LICENSE"));
        }
    }
}

void PaintEntryUI::UpdateButtonActive() {
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    const bool visiting = manager && manager->whileDesigningHouse;
    SetShown(Button.Get(), visiting && Unlocked() && !Chosen());
}

void PaintEntryUI::OnClick() {
    OnClickEvent.Raise(colorData);
    RefreshEntries();
}

void PaintEntryUI::Leave() {
    if (initialised_) {
        if (engine::ui::Button* button = Button.Get(); button && clickToken_ != 0) {
            button->onClick.Remove(clickToken_);
        }
        if (localization_ && !localizationLife_.expired()) {
            localization_->OnSelectedLocaleChanged.Remove(localeToken_);
        }
        localization_ = nullptr;
        clickToken_ = 0;
        initialised_ = false;
    }
    std::erase_if(entries, [this](const engine::Handle<PaintEntryUI>& e) { return !e || e.Get() == this; });
    if (entries.empty()) {
        LicenseSubscription& s = Subscription();
        if (DesignerJobManager* manager = s.manager.Get()) {
            manager->OnNewWallPaintsLicenseBought.Remove(s.token);
        }
        s = LicenseSubscription{};
    }
}

void PaintEntryUI::OnDestroy() { Leave(); }

PaintEntryUI::~PaintEntryUI() { Leave(); }

} // namespace shopfloor
