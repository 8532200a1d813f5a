/*
 * Lets the player choose a product's store price with a slider or one-cent steps, and works out
 * the profit and the premium cost of going above the free level. Init loads the product, range and
 * free level. Slider changes then run through ValueChangeCheck to UpdatePrice, which sets
 * chosenPrice and premiumValue, and on to UpdateProfit, which reads chosenPrice. ConfirmPrice
 * charges the premium and stores the price, so Init has to come before it.
 */
#include "store/shelves/EditPriceScreen.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/behaviours/motion/ScaledObject.h"
#include "core/catalogue/ProductData.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<EditPriceScreen>("EditPriceScreen")
                              .Base<BaseUIScreen>()
                              .Field("Price", &EditPriceScreen::Price)
                              .Field("CostLabel", &EditPriceScreen::CostLabel)
                              .Field("Cost", &EditPriceScreen::Cost)
                              .Field("MarketPrice", &EditPriceScreen::MarketPrice)
                              .Field("Profit", &EditPriceScreen::Profit)
                              .Field("ProductName", &EditPriceScreen::ProductName)
                              .Field("PremiumPrice", &EditPriceScreen::PremiumPrice)
                              .Field("ToChange", &EditPriceScreen::ToChange)
                              .Field("ProductImage", &EditPriceScreen::ProductImage)
                              .Field("Slider", &EditPriceScreen::Slider)
                              .Method("ConfirmPrice", &EditPriceScreen::ConfirmPrice)
                              .Method("OnIncreaseClick", &EditPriceScreen::OnIncreaseClick)
                              .Method("OnDecreaseClick", &EditPriceScreen::OnDecreaseClick);

const std::string kDollar = "<sprite=0> ";

void Write(const engine::Handle<engine::ui::Text>& text, std::string value) {
    if (engine::ui::Text* t = text.Get()) {
        t->SetText(std::move(value));
    }
}

void SetShown(const engine::Handle<engine::ui::Text>& text, bool on) {
    if (engine::ui::Text* t = text.Get()) {
        t->gameObject()->SetActive(on);
    }
}

// Guards the divisions by the market price in Init and UpdatePrice; NaN, infinity, zero and
// negative prices are refused.
bool UsableMarketPrice(float marketPrice) { return std::isfinite(marketPrice) && marketPrice > 0.0f; }

} // namespace

std::string EditPriceScreen::FormatMoney(float value) { return Money::FormatCents(value); }

float EditPriceScreen::RoundToShownCents(float value) {
    // Read back from our own formatting, so the price kept and the price shown never differ by a
    // cent, whatever the label around it says.
    const std::string text = FormatMoney(value);
    // from_chars ignores the locale and skips no leading blanks, so FormatMoney must yield text
    // that starts with the number and uses a dot before the cents. If no number can be read, the
    // raw value is kept.
    float rounded = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), rounded);
    return result.ec == std::errc() ? rounded : value;
}

void EditPriceScreen::Awake() {
    BaseUIScreen::Awake();
    // The pulse component is looked up on the market price text's own object; if it is absent,
    // StartPulse and StopPulse do nothing.
    if (engine::ui::Text* market = MarketPrice.Get()) {
        scaled = market->GetComponent<ScaledObject>();
    }
    // However the editor closes, the market price stops pulsing; showing it again (the screen
    // manager hides the current screen first, which may be this one) pulses it again.
    hideToken_ = OnHide.Add([this] { StopPulse(); });
    showToken_ = OnShow.Add([this] {
        if (editedProduct) {
            StartPulse();
        }
    });
}

void EditPriceScreen::Start() {
    if (engine::ui::Slider* slider = Slider.Get()) {
        sliderToken_ = slider->onValueChanged.Add([this](float) { ValueChangeCheck(); });
        // Remembers the slider that holds the subscription, so OnDestroy removes the token from
        // that one even if Slider has been pointed elsewhere.
        listenedSlider_ = slider;
    }
}

// The listeners capture this, so they have to be removed before the screen is gone.
void EditPriceScreen::OnDestroy() {
    if (engine::ui::Slider* slider = listenedSlider_.Get()) {
        slider->onValueChanged.Remove(sliderToken_);
    }
    listenedSlider_.Reset();
    OnHide.Remove(hideToken_);
    OnShow.Remove(showToken_);
    BaseUIScreen::OnDestroy();
}

// Both Init and showing the screen can call this; the check keeps a running pulse from being
// started again.
void EditPriceScreen::StartPulse() {
    if (ScaledObject* pulse = scaled.Get()) {
        if (!pulse->scaling) {
            pulse->SetScaling(true);
        }
    }
}

void EditPriceScreen::StopPulse() {
    if (ScaledObject* pulse = scaled.Get()) {
        if (pulse->scaling) {
            pulse->SetScaling(false);
        }
    }
}

// A refused product clears editedProduct and premiumValue, so a later ConfirmPrice neither charges
// nor stores anything left from the previous product. For an accepted one, the range and
// referencePriceFactor must be set before the slider and the price are updated, since both depend
// on them.
void EditPriceScreen::Init(ProductData* product) {
    if (!product) {
        engine::Log::Error("EditPriceScreen: no product to price");
        editedProduct = nullptr;
        premiumValue = 0;
        return;
    }
    if (!UsableMarketPrice(product->marketPrice)) {
        engine::Log::Error("EditPriceScreen: product " + std::to_string(product->productId) +
                           " has no market price above 0; its price cannot be edited");
        editedProduct = nullptr;
        premiumValue = 0;
        return;
    }
    editedProduct = product;
    const float cost = product->GetPrice();
    Write(Cost, kDollar + FormatMoney(cost));
    Write(MarketPrice, engine::ui::ToUpperInvariant(LocalizationManager::GetLocalizedString("UI_MARKET_PRICE")) + " " +
                          kDollar + FormatMoney(product->marketPrice));
    StartPulse();
    if (engine::ui::Image* image = ProductImage.Get()) {
        image->sprite = product->ProductSprite();
    }
    Write(ProductName, LocalizationManager::GetLocalizedString(product->productNameLocalizationKey));

    minValue = cost;
    // Keeps the range from inverting: with a cost of 4 and a MaxValue of 3, both bounds become 4.
    maxValue = std::max(product->MaxValue(), minValue);
    referencePriceFactor = product->premiumPriceFactor;
    const float current = product->MyStorePrice();
    // A price already set above the free level becomes the free level: going back to it is free.
    if (current > product->premiumPriceFactor * product->marketPrice) {
        // With a market price of 10, a premium factor of 1.25 and a current price of 15, the free
        // level rises from 12.5 to 15, a factor of 1.5.
        referencePriceFactor = current / product->marketPrice;
    }
    UpdateSlider(current);
    // Called directly as well, so the labels are filled even if setting the slider reports no
    // change.
    UpdatePrice(product->marketPrice, product->premiumCountFactor);
    UpdateProfit(cost);
    SetShown(CostLabel, true);
    SetShown(Cost, true);
}

void EditPriceScreen::UpdateSlider(float value) {
    engine::ui::Slider* slider = Slider.Get();
    if (!slider) {
        engine::Log::Warning("EditPriceScreen: no Slider");
        return;
    }
    // Both bounds before the value: clamping against half a new range would misplace it.
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    slider->SetValue(value);
}

void EditPriceScreen::ValueChangeCheck() {
    if (editedProduct) {
        UpdatePrice(editedProduct->marketPrice, editedProduct->premiumCountFactor);
        UpdateProfit(editedProduct->GetPrice());
    }
}

void EditPriceScreen::UpdatePrice(float marketPrice, float premiumCountFactor) {
    const engine::ui::Slider* slider = Slider.Get();
    const float v = slider ? slider->value : chosenPrice;
    // The premium is charged on the price that is shown and saved, not on the raw slider value.
    chosenPrice = RoundToShownCents(v);
    Write(Price, kDollar + FormatMoney(chosenPrice));
    // The market price is tested first so that the division never sees an unusable one. A price
    // exactly at the free level costs nothing.
    if (!UsableMarketPrice(marketPrice) || referencePriceFactor >= chosenPrice / marketPrice) {
        premiumValue = 0;
    } else {
        // With a market price of 10, a reference factor of 1.5 and a count factor of 1, a price of
        // 18 gives (18 - 15) * 2 = 6, plus 1 makes 7. The cast drops the fraction, and the added 1
        // keeps a price one cent over the free level from costing 0.
        premiumValue =
            static_cast<int>((chosenPrice - referencePriceFactor * marketPrice) * 2.0f * premiumCountFactor) + 1;
    }
    Write(PremiumPrice, "<sprite index=1> " + std::to_string(premiumValue));
}

void EditPriceScreen::UpdateProfit(float cost) {
    if (editedProduct) {
        Write(Profit, kDollar + FormatMoney(GetInputPrice() - cost));
    }
}

// The result is chosenPrice, not a number parsed from the label; the label's text goes to the log
// alone. UpdatePrice must therefore have run first.
float EditPriceScreen::GetInputPrice() {
    const engine::ui::Text* text = Price.Get();
    const std::string shown = text ? text->text : std::string();
    engine::Log::Info("lab 1: " + shown);
    engine::Log::Info("lab 2: " + (shown.rfind(kDollar, 0) == 0 ? shown.substr(kDollar.size()) : shown));
    return chosenPrice;
}

// Steps from the rounded price instead of the raw slider value, so fractions of a cent do not
// build up over clicks. The limits are left to the slider's own bounds.
void EditPriceScreen::OnIncreaseClick() { UpdateSlider(GetInputPrice() + 0.01f); }

void EditPriceScreen::OnDecreaseClick() { UpdateSlider(GetInputPrice() - 0.01f); }

void EditPriceScreen::ConfirmPrice() {
    GameManager* gm = GameManager::Instance();
    // When the premium cannot be paid the editor closes with the old price kept and nothing
    // charged. A price that needs no premium passes even without a GameManager.
    if (premiumValue != 0 && (!gm || !gm->HasEnoughPremium(premiumValue))) {
        Hide();
        if (gm) {
            gm->ShowInGame();
        }
        return;
    }
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(UIClipType::CLICK);
    }
    if (premiumValue > 0) {
        // gm cannot be null here: a non-zero premium without a GameManager has already returned
        // above.
        gm->DecreasePremium(premiumValue);
    }
    StopPulse();
    if (ProductData* product = editedProduct) {
        product->SetMyStorePrice(GetInputPrice());
        if (Environment* environment = Environment::Instance()) {
            // The labels get the price read back from the product, so they show what it now holds.
            environment->UpdatePrices(product, product->MyStorePrice());
        } else {
            engine::Log::Warning("EditPriceScreen: no Environment to rewrite the price labels");
        }
    }
    Hide();
    if (gm) {
        gm->ShowInGame();
    }
}

} // namespace shopfloor
