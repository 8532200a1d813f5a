#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/localization/LocalizedString.h"
#include "services/RewardedType.h"

namespace engine {
class Localization;
struct Locale;
namespace ui {
class Text;
}
} // namespace engine

namespace shopfloor::services {

// One rewarded-video entry of the computer's bank tab: free, and every press of its button asks
// for a video of its kind.
class IAPElementGeneral : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> Price;
    RewardedType VideoType = RewardedType::ADDITIONAL_DOLLARS_10;

    // ---- State ------------------------------------------------------------------------------
    engine::LocalizedString freeString{"ZadedezadirUzedorezuded", "UI_FREE"};

    // ---- Engine calls -----------------------------------------------------------------------
    void Awake() override { Init(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual void Init();
    virtual void UpdateLabels(bool setPrice);
    void LoadString();
    void LocaleChanged(const engine::Locale& locale);
    // What a watched video grants.
    virtual int GetAdditionalAmount() { return 1; }
    // The entry's button.
    void PerformPurchase();

private:
    void Unsubscribe();

    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
    bool waitingForText_ = false;
    engine::LocalizedString::Token textToken_{};
};

// A bank entry that pays an amount of dollars or premium currency for a watched video.
class IAPElementCurrency : public IAPElementGeneral {
public:
    // ---- Authored ---------------------------------------------------------------------------
    int CurrencyAmount = 10;
    bool HasPremiumCurrency = false;
    engine::Handle<engine::ui::Text> Amount;
    engine::Handle<engine::ui::Text> videoLabel;

    void Init() override;
    int GetAdditionalAmount() override { return CurrencyAmount; }
};

} // namespace shopfloor::services
