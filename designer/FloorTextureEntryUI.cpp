#include "designer/FloorTextureEntryUI.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/catalogue/LicenseData.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<FloorTextureEntryUI>("FloorTextureEntryUI")
                              .Field("ProductName", &FloorTextureEntryUI::ProductName)
                              .Field("Image", &FloorTextureEntryUI::Image)
                              .Field("RequiredLicenseText", &FloorTextureEntryUI::RequiredLicenseText)
                              .Field("Button", &FloorTextureEntryUI::Button)
                              .Field("SelectedText", &FloorTextureEntryUI::SelectedText)
                              .Field("UsePriceLabel", &FloorTextureEntryUI::UsePriceLabel)
                              .Field("UsePriceValueLabel", &FloorTextureEntryUI::UsePriceValueLabel)
                              .Method("OnClick", &FloorTextureEntryUI::OnClick);

// The kind's one licence subscription: every entry refreshing every entry would be N^2 work.
struct LicenseSubscription {
    engine::Handle<DesignerJobManager> manager;
    engine::Event<DesignerFloorTextureLicenseData*>::Token token = 0;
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

void FloorTextureEntryUI::RefreshEntries() {
    // A copy: an entry may go away while another refreshes.
    const auto live = entries;
    for (const auto& entry : live) {
        if (FloorTextureEntryUI* e = entry.Get()) {
            e->UpdateData();
        }
    }
}

void FloorTextureEntryUI::RefreshEntriesOnDesignerJobStatusChanged() { RefreshEntries(); }

void FloorTextureEntryUI::EnsureLicenseSubscription() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    LicenseSubscription& s = Subscription();
    if (!manager || s.manager.Get() == manager) {
        return;
    }
    if (DesignerJobManager* old = s.manager.Get()) {
        old->OnNewFloorTextureLicenseBought.Remove(s.token);
    }
    s.manager.Reset(manager);
    s.token = manager->OnNewFloorTextureLicenseBought.Add([](DesignerFloorTextureLicenseData* license) { OnLicenseBought(license); });
}

void FloorTextureEntryUI::OnLicenseBought(DesignerFloorTextureLicenseData*) { RefreshEntries(); }

void FloorTextureEntryUI::Init(DesignerTextureData* data) {
    textureData = data;
    if (data) {
        naming_.Apply(*gameObject(), data->ProductId());
    }
    if (!data) {
        engine::Log::Warning("FloorTextureEntryUI '" + gameObject()->name + "': no texture to show");
    } else if (!data->License) {
        engine::Log::Warning("FloorTextureEntryUI '" + gameObject()->name + "': texture " + std::to_string(data->ProductId()) +
                             " has no licence; it shows as locked");
    }
    UpdateData();
    if (!initialised_) {
        initialised_ = true;
        if (engine::ui::Button* button = Button.Get()) {
            clickToken_ = button->onClick.Add(this, &FloorTextureEntryUI::OnClick);
        }
        entries.emplace_back(this);
        EnsureLicenseSubscription();
        localization_ = &engine::Localization::Current();
        localizationLife_ = localization_->LifeToken();
        localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale&) { UpdateData(); });
    }
}

bool FloorTextureEntryUI::Unlocked() const { return textureData && textureData->IsUnlocked(); }

bool FloorTextureEntryUI::Chosen() const {
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    return textureData && manager && manager->FloorChangeTexture() == textureData;
}

void FloorTextureEntryUI::UpdateData() {
    if (!textureData) {
        UpdateButtonActive();
        return;
    }
    if (ProductName) {
        ProductName->SetText(textureData->GetName());
    }
    if (Image) {
        Image->sprite = textureData->ProductSprite();
    }
    if (SelectedText) {
        SelectedText->SetText(LocalizationManager::GetLocalizedString("UI_SELECTED"));
        SetShown(SelectedText.Get(), Chosen());
    }
    // One label carries the price here; UsePriceValueLabel keeps its authored text.
    if (UsePriceLabel) {
        UsePriceLabel->SetText(LocalizationManager::GetLocalizedString("UI_USE_PRICE") + ": " + FloatText(textureData->GetPrice()) +
                               " <sprite=0>");
    }
    UpdateButtonActive();
    if (RequiredLicenseText) {
        const bool locked = !Unlocked();
        SetShown(RequiredLicenseText.Get(), locked);
        if (locked) {
            const LicenseData* license = textureData->License;
            // Licence numbers are shown from 1.
            RequiredLicenseText->SetText(license ? LocalizationManager::GetLocalizedString(license->GetRequiredLicenseLocalizationKey()) +
                                                       " " + std::to_string(license->ProductId() + 1)
                                                 : LocalizationManager::GetLocalizedString("UI_REQUIRED_LICENSE"));
        }
    }
}

void FloorTextureEntryUI::UpdateButtonActive() {
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    const bool visiting = manager && manager->whileDesigningHouse;
    SetShown(Button.Get(), visiting && Unlocked() && !Chosen());
}

void FloorTextureEntryUI::OnClick() {
    OnClickEvent.Raise(textureData);
    RefreshEntries();
}

void FloorTextureEntryUI::Leave() {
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
    std::erase_if(entries, [this](const engine::Handle<FloorTextureEntryUI>& e) { return !e || e.Get() == this; });
    if (entries.empty()) {
        LicenseSubscription& s = Subscription();
        if (DesignerJobManager* manager = s.manager.Get()) {
            manager->OnNewFloorTextureLicenseBought.Remove(s.token);
        }
        s = LicenseSubscription{};
    }
}

void FloorTextureEntryUI::OnDestroy() { Leave(); }

FloorTextureEntryUI::~FloorTextureEntryUI() { Leave(); }

} // namespace shopfloor
