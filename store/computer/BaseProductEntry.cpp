/*
 * Fills one catalogue entry from a product and runs its amount stepper and cart button. Init
 * stores the product, renames the entry's objects and calls UpdateData, which passes through
 * ShowLocked to UpdateCurrentProductData when the product is unlocked. That step writes the texts
 * and sets the amount to 1. A locale change heard between OnEnable and OnDisable takes the same
 * path, so it also returns the amount to 1.
 */
#include "store/computer/BaseProductEntry.h"

#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/catalogue/GeneralProduct.h"
#include "core/catalogue/ProductManager.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<BaseProductEntry>("BaseProductEntry")
                              .Field("ProductName", &BaseProductEntry::ProductName)
                              .Field("UnitPrice", &BaseProductEntry::UnitPrice)
                              .Field("CurrentAmount", &BaseProductEntry::CurrentAmount)
                              .Field("TotalPrice", &BaseProductEntry::TotalPrice)
                              .Field("ProductImage", &BaseProductEntry::ProductImage)
                              .Method("OnPlus", &BaseProductEntry::OnPlus)
                              .Method("OnMinus", &BaseProductEntry::OnMinus)
                              .Method("AddToCart", &BaseProductEntry::AddToCart);

void PlayUIClip(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}

} // namespace

void EntryNaming::Apply(engine::GameObject& entry, int id) {
    // The names are recorded on the first call only, before a suffix is added. An object authored
    // as "Entry" becomes "Entry_7" for id 7 and later "Entry_12" for id 12, not "Entry_7_12".
    // Buttons added below the entry after that first call are not renamed.
    if (!recorded_) {
        recorded_ = true;
        authored_.emplace_back(engine::Handle<engine::GameObject>(&entry), entry.name);
        entry.VisitSubtree(true, [&](const engine::GameObject& go) {
            // The entry itself was recorded just above, so it is left out here even if it is
            // selectable, which keeps it from being listed twice.
            if (&go != &entry && go.GetComponent<engine::ui::Selectable>()) {
                authored_.emplace_back(engine::Handle<engine::GameObject>(const_cast<engine::GameObject*>(&go)), go.name);
            }
            return true;
        });
    }
    const std::string suffix = "_" + std::to_string(id);
    for (auto& [object, name] : authored_) {
        // An object destroyed since the recording leaves an empty handle and is passed over.
        if (engine::GameObject* go = object.Get()) {
            go->name = name + suffix;
        }
    }
}

void BaseProductEntry::OnEnable() {
    localization_ = &engine::Localization::Current();
    // The raw pointer cannot tell whether the localization object still exists. OnDisable checks
    // this token first, so it does not call Remove on an object that is already gone, for example
    // during shutdown.
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale& l) { LocaleChanged(l); });
}

void BaseProductEntry::OnDisable() {
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
}

void BaseProductEntry::Init(GeneralProduct* product) {
    currentProduct = product;
    // With a null product the names stay as they were, and UpdateData leaves the old texts in
    // place too.
    if (product) {
        NameAfterProduct(product->ProductId());
    }
    UpdateData();
}

void BaseProductEntry::ShowLocked(bool locked) {
    // The base has no locked look of its own: for a locked product the texts, picture and amount
    // stay untouched. A derived entry can override this to show one.
    if (!locked) {
        UpdateCurrentProductData();
    }
}

void BaseProductEntry::UpdateCurrentProductData() {
    GeneralProduct* product = currentProduct;
    if (!product) {
        return;
    }
    if (engine::ui::Text* text = UnitPrice.Get()) {
        text->SetText("<sprite=0> " + Money::FormatUpToCents(product->GetPrice()));
    }
    if (engine::ui::Text* text = ProductName.Get()) {
        text->SetText(LocalizationManager::GetLocalizedString(product->GetName()));
    }
    // The amount is set before UpdatePrice and UpdateAmount, because both read it.
    currentAmount = 1;
    if (engine::ui::Image* image = ProductImage.Get()) {
        image->sprite = product->ProductSprite();
    }
    UpdatePrice();
    UpdateAmount();
}

void BaseProductEntry::LocaleChanged(const engine::Locale&) { UpdateData(); }

void BaseProductEntry::UpdatePrice() {
    if (!currentProduct) {
        return;
    }
    if (engine::ui::Text* text = TotalPrice.Get()) {
        // The total counts whole boxes, not units: at a box price of 12.50, an amount of 3 shows
        // 37.50.
        text->SetText("<sprite=0> " + Money::FormatUpToCents(currentProduct->GetBoxPrice() * static_cast<float>(currentAmount)));
    }
}

void BaseProductEntry::UpdateAmount() {
    if (engine::ui::Text* text = CurrentAmount.Get()) {
        text->SetText(std::to_string(currentAmount));
    }
}

void BaseProductEntry::AddToCart() {
    // An empty line would only clutter the cart and the delivery queue.
    if (currentAmount <= 0 || !currentProduct) {
        // An amount of 0 is reachable through OnMinus, so this case is answered with the error
        // sound and the cart stays unchanged.
        PlayUIClip(UIClipType::WRONG);
        return;
    }
    engine::Log::Info("Adding to cart! " + std::to_string(currentAmount));
    if (ProductManager* manager = ProductManager::Instance()) {
        manager->AddToCart(currentProduct, currentAmount);
    } else {
        engine::Log::Error("BaseProductEntry: no ProductManager to add to the cart");
    }
    PlayUIClip(UIClipType::CLICK);
}

void BaseProductEntry::UpdateData() {
    if (currentProduct) {
        ShowLocked(!currentProduct->IsUnlocked());
    }
}

void BaseProductEntry::OnPlus() {
    ++currentAmount;
    UpdatePrice();
    UpdateAmount();
    PlayUIClip(UIClipType::CLICK);
}

void BaseProductEntry::OnMinus() {
    // The amount stops at 0 and cannot go negative. At 0 the texts are already right, so only the
    // click sound plays.
    if (currentAmount > 0) {
        --currentAmount;
        UpdatePrice();
        UpdateAmount();
    }
    PlayUIClip(UIClipType::CLICK);
}

void BaseProductEntry::NameAfterProduct(int id) { naming_.Apply(*gameObject(), id); }

} // namespace shopfloor
