/*
 * Shows a licence with its price, required store level and the items it covers, and sells it
 * directly: AddToCart here charges and unlocks at once instead of filling a cart. Init casts the
 * product to a licence and subscribes to store level changes. ShowLocked refreshes the texts and
 * rows, then SetOwned switches between the buy look and the owned look. A level change recolours
 * the level text alone. OnDestroy and the destructor both drop the subscription, guarded by
 * subscribed_.
 */
#include "store/computer/LicenseStoreEntry.h"

#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/catalogue/LicenseData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hotel_salon/salon/HairstyleLicenseData.h"

namespace shopfloor {

namespace {

const auto rowRegistration = engine::RegisterComponent<LicenseRowProduct>("LicenseRowProduct")
                                 .Field("ProductName", &LicenseRowProduct::ProductName);

const auto entryRegistration = engine::RegisterComponent<LicenseStoreEntry>("LicenseStoreEntry")
                                   .Base<BaseProductEntry>()
                                   .Field("ProductsParent", &LicenseStoreEntry::ProductsParent)
                                   .Field("RowPrefab", &LicenseStoreEntry::RowPrefab)
                                   .Field("RequiredLevel", &LicenseStoreEntry::RequiredLevel)
                                   .Field("BuyButton", &LicenseStoreEntry::BuyButton)
                                   .Field("OwnedObject", &LicenseStoreEntry::OwnedObject)
                                   .Field("ownedColor", &LicenseStoreEntry::ownedColor)
                                   .Field("notOwnedColor", &LicenseStoreEntry::notOwnedColor);

void PlayUIClip(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}

// One text per licensed item, by the licence's kind; none for a kind without rows.
std::vector<std::pair<std::string, std::string>> RowTexts(const LicenseData& license, bool& withProducer) {
    std::vector<std::pair<std::string, std::string>> rows;
    // Tells the caller which SetProduct overload to use: true only for product licences, whose
    // rows carry a producer in the first string.
    withProducer = false;
    if (dynamic_cast<const ProductLicenseData*>(&license)) {
        withProducer = true;
        for (const GeneralProduct* item : license.LicensedProducts()) {
            const auto* product = dynamic_cast<const ProductData*>(item);
            // A null item, or one that is not ProductData, still adds a row with the unknown part
            // left empty, so row i stays matched to licensed item i.
            rows.emplace_back(product ? product->ProductProducerName() : std::string(),
                              item ? LocalizationManager::GetLocalizedString(item->GetName()) : std::string());
        }
    } else if (dynamic_cast<const salon::HairstyleLicenseData*>(&license)) {
        for (const GeneralProduct* item : license.LicensedProducts()) {
            rows.emplace_back(std::string(), item ? LocalizationManager::GetLocalizedString(item->GetName()) : std::string());
        }
    } else if (dynamic_cast<const DesignerWallPaintsLicenseData*>(&license) ||
               dynamic_cast<const DesignerFloorTextureLicenseData*>(&license)) {
        // Paints and floor textures show GetName as it is, without the localization lookup of the
        // other kinds.
        for (const GeneralProduct* item : license.LicensedProducts()) {
            rows.emplace_back(std::string(), item ? item->GetName() : std::string());
        }
    }
    return rows;
}

} // namespace

void LicenseRowProduct::SetProduct(const std::string& producer, const std::string& product) {
    if (engine::ui::Text* text = ProductName.Get()) {
        text->SetText("<color=#0B6FFF>" + producer + "</color> " + product);
    }
}

void LicenseRowProduct::SetProduct(const std::string& product) {
    if (engine::ui::Text* text = ProductName.Get()) {
        text->SetText(product);
    }
}

// An entry built under a page never shown gets no OnDestroy: its destructor drops the
// subscription too, or a later level change would reach a freed entry.
LicenseStoreEntry::~LicenseStoreEntry() { StopListeningToLevel(); }

void LicenseStoreEntry::OnDestroy() {
    StopListeningToLevel();
    BaseProductEntry::OnDestroy();
}

void LicenseStoreEntry::StopListeningToLevel() {
    if (subscribed_) {
        GameManager::StoreLevelChanged.Remove(this, &LicenseStoreEntry::OnStoreLevelChanged);
        subscribed_ = false;
    }
}

void LicenseStoreEntry::Init(GeneralProduct* product) {
    // Kept as a LicenseData pointer beside the base's product, so the methods here need no further
    // cast. An item of another kind is logged and reaches the base as null.
    licenseData = dynamic_cast<LicenseData*>(product);
    if (product && !licenseData) {
        engine::Log::Error("LicenseStoreEntry: item " + std::to_string(product->ProductId()) + " is no licence");
    }
    BaseProductEntry::Init(licenseData);
    // A second Init swaps the licence but adds no second handler.
    if (!subscribed_) {
        GameManager::StoreLevelChanged.Add(this, &LicenseStoreEntry::OnStoreLevelChanged);
        subscribed_ = true;
    }
}

void LicenseStoreEntry::ShowLocked(bool locked) {
    // Runs for both states, so an owned licence still shows its name and lists its items.
    UpdateCurrentProductData();
    SetOwned(!locked);
}

void LicenseStoreEntry::SetOwned(bool isOwned) {
    // Price, buy button and level text share one state and disappear once the licence is owned;
    // OwnedObject is switched the opposite way.
    if (engine::ui::Text* text = UnitPrice.Get()) {
        text->gameObject()->SetActive(!isOwned);
    }
    if (engine::GameObject* go = BuyButton.Get()) {
        go->SetActive(!isOwned);
    }
    if (engine::ui::Text* text = RequiredLevel.Get()) {
        text->gameObject()->SetActive(!isOwned);
    }
    if (engine::GameObject* go = OwnedObject.Get()) {
        go->SetActive(isOwned);
    }
}

void LicenseStoreEntry::UpdateCurrentProductData() {
    // The base runs first, so the texts written below stand over whatever it put there.
    BaseProductEntry::UpdateCurrentProductData();
    if (!licenseData) {
        return;
    }
    // Licence id and store level are both shown one higher than stored: id 0 reads as 1, and level
    // 4 reads as 5.
    if (engine::ui::Text* text = ProductName.Get()) {
        text->SetText(LocalizationManager::GetLocalizedString(licenseData->GetName()) + " " +
                      std::to_string(licenseData->LicenseId() + 1));
    }
    if (engine::ui::Text* text = RequiredLevel.Get()) {
        text->SetText(LocalizationManager::GetLocalizedString("UI_REQUIRED_STORE_LEVEL") + " " +
                      std::to_string(licenseData->RequiredStoreLevel() + 1));
    }
    // The level event alone is not enough for the colour: a newly bound licence may ask for a
    // different level while the store's level stays the same.
    UpdateRequiredLevelColor();
    FillRows();
}

void LicenseStoreEntry::UpdateRequiredLevelColor() {
    engine::ui::Text* text = RequiredLevel.Get();
    if (!text || !licenseData) {
        return;
    }
    text->color = licenseData->HasRequiredStoreLevel() ? ownedColor : notOwnedColor;
}

void LicenseStoreEntry::FillRows() {
    bool withProducer = false;
    // Dereferences licenseData, so a caller must have ruled out null, as UpdateCurrentProductData
    // does.
    const auto rows = RowTexts(*licenseData, withProducer);
    // Row objects are created on the first fill and reused afterwards. With three licensed items
    // the first call instantiates three rows, and the next call only rewrites their texts.
    if (productsRows.empty() && !rows.empty()) {
        engine::ui::RectTransform* parent = ProductsParent.Get();
        if (!RowPrefab || !parent) {
            engine::Log::Error("LicenseStoreEntry " + std::to_string(licenseData->LicenseId()) +
                               ": no RowPrefab or ProductsParent for the licensed items");
            return;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            engine::GameObject* go = engine::Instantiate(RowPrefab, parent->transform());
            LicenseRowProduct* row = go ? go->GetComponent<LicenseRowProduct>() : nullptr;
            if (!row) {
                engine::Log::Error("LicenseStoreEntry: the row template has no LicenseRowProduct");
                return;
            }
            productsRows.emplace_back(row);
        }
    }
    // Bounded by both lists, since the texts are rebuilt on each call while the row objects
    // persist. A row whose handle has gone empty is passed over without shifting the others.
    for (size_t i = 0; i < rows.size() && i < productsRows.size(); ++i) {
        if (LicenseRowProduct* row = productsRows[i].Get()) {
            if (withProducer) {
                row->SetProduct(rows[i].first, rows[i].second);
            } else {
                row->SetProduct(rows[i].second);
            }
        }
    }
}

void LicenseStoreEntry::OnStoreLevelChanged() { UpdateRequiredLevelColor(); }

void LicenseStoreEntry::AddToCart() {
    if (!licenseData) {
        return;
    }
    const int id = licenseData->LicenseId();
    engine::Log::Info("Purchasing license: " + std::to_string(id));
    PlayUIClip(UIClipType::CLICK);
    // The buy button hides once owned; a second purchase would only take the money again.
    if (licenseData->IsUnlocked()) {
        engine::Log::Info("License " + std::to_string(id) + " is owned already; nothing is charged");
        SetOwned(true);
        return;
    }
    DataSaver* saver = DataSaver::Instance();
    GameManager* gm = GameManager::Instance();
    // Read once, so the amount tested is the amount charged.
    const float price = licenseData->GetPrice();
    // Everything is checked before the charge: a missing singleton, too little money or too low a
    // store level all fall through to the WRONG sound with nothing taken.
    if (saver && gm && saver->HasEnoughMoney(price) && licenseData->HasRequiredStoreLevel()) {
        engine::Log::Info("Decreasing money for license: " + std::to_string(id));
        gm->DecreaseDollars(price);
        licenseData->Unlock();
        // Reads the state back instead of assuming success, so the owned look appears only if the
        // licence now counts as unlocked.
        SetOwned(licenseData->IsUnlocked());
        return;
    }
    PlayUIClip(UIClipType::WRONG);
}

} // namespace shopfloor
