#pragma once
#include <string>

#include "core/ui/BaseUIScreen.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Image;
class Slider;
class Text;
} // namespace engine::ui

namespace shopfloor {

class ProductData;
class ScaledObject;

// The shelf-price editor: a slider from the product's purchase cost to its ceiling above the
// market price; prices above the free level cost premium currency when confirmed.
class EditPriceScreen : public BaseUIScreen {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> Price;
    engine::Handle<engine::ui::Text> CostLabel;
    engine::Handle<engine::ui::Text> Cost;
    engine::Handle<engine::ui::Text> MarketPrice;
    engine::Handle<engine::ui::Text> Profit;
    engine::Handle<engine::ui::Text> ProductName;
    engine::Handle<engine::ui::Text> PremiumPrice;
    engine::Handle<engine::ui::Text> ToChange;
    engine::Handle<engine::ui::Image> ProductImage;
    engine::Handle<engine::ui::Slider> Slider;

    // ---- State ------------------------------------------------------------------------------
    // The market price's attention pulse, found on that text's object.
    engine::Handle<ScaledObject> scaled;
    ProductData* editedProduct = nullptr;
    float minValue = 0.01f;
    float maxValue = 7.0f;
    // Up to this ratio of the market price a price is free.
    float referencePriceFactor = 1.01f;
    // The premium charge of the price chosen.
    int premiumValue = 0;
    // The slider value rounded to cents, as the price text shows it.
    float chosenPrice = 0.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Refuses (one error line, no product edited) a product without a market price above 0.
    void Init(ProductData* product);
    void ConfirmPrice();
    void OnIncreaseClick();
    void OnDecreaseClick();
    void UpdateSlider(float value);
    void UpdatePrice(float marketPrice, float premiumCountFactor);
    void UpdateProfit(float cost);
    // The chosen price, rounded to cents as shown.
    float GetInputPrice();
    void ValueChangeCheck();

    // The price text's money format, for every figure of the editor: "0.00" invariant.
    static std::string FormatMoney(float value);
    // value rounded to cents exactly as FormatMoney shows it.
    static float RoundToShownCents(float value);

private:
    void StartPulse();
    void StopPulse();

    engine::Handle<engine::ui::Slider> listenedSlider_;
    engine::Event<float>::Token sliderToken_ = 0;
    engine::Event<>::Token hideToken_ = 0;
    engine::Event<>::Token showToken_ = 0;
};

} // namespace shopfloor
