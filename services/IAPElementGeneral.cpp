/*
 * Shows a rewarded-video entry's price and turns a press of its button into a request for a video.
 * Init writes a fixed price text first; OnEnable then subscribes to locale changes and calls
 * LoadString, which puts the localized text over it, at once or when the tables arrive.
 * Unsubscribe undoes both the subscription and the wait. The currency entry adds its amount and
 * video labels in Init and passes its own amount with the request.
 */
#include "services/IAPElementGeneral.h"

#include <string>

#include "core/LocalizationManager.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"
#include "services/AdvertisingManager.h"

namespace shopfloor::services {

namespace {
const auto registration = engine::RegisterComponent<IAPElementGeneral>("IAPElementGeneral")
                              .Field("Price", &IAPElementGeneral::Price)
                              .Field("VideoType", &IAPElementGeneral::VideoType)
                              .Method("PerformPurchase", &IAPElementGeneral::PerformPurchase);
const auto currencyRegistration = engine::RegisterComponent<IAPElementCurrency>("IAPElementCurrency")
                                      .Base<IAPElementGeneral>()
                                      .Field("CurrencyAmount", &IAPElementCurrency::CurrencyAmount)
                                      .Field("HasPremiumCurrency", &IAPElementCurrency::HasPremiumCurrency)
                                      .Field("Amount", &IAPElementCurrency::Amount)
                                      .Field("videoLabel", &IAPElementCurrency::videoLabel);

// A handle with no label behind it is skipped, so an entry may leave labels out.
void SetText(const engine::Handle<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.Get()) {
        t->text = text;
    }
}
} // namespace

void IAPElementGeneral::Init() { UpdateLabels(true); }

void IAPElementGeneral::UpdateLabels(bool setPrice) {
    if (setPrice) {
        SetText(Price, "FREE");
    }
}

void IAPElementGeneral::OnEnable() {
    localization_ = &engine::Localization::Current();
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale& l) { LocaleChanged(l); });
    LoadString();
}

void IAPElementGeneral::OnDisable() { Unsubscribe(); }
void IAPElementGeneral::OnDestroy() { Unsubscribe(); }

void IAPElementGeneral::Unsubscribe() {
    // OnDisable and OnDestroy both come here, so a second call must do nothing: the null pointer
    // and the cleared flag see to that. An expired life token means the pointer dangles, and
    // Remove is skipped.
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
    if (waitingForText_) {
        freeString.Unbind(textToken_);
        waitingForText_ = false;
    }
}

// The localized "free" text into the price; while the tables are still loading it waits for them.
void IAPElementGeneral::LoadString() {
    if (engine::Localization::Current().IsInitialized()) {
        SetText(Price, freeString.GetLocalizedString());
        return;
    }
    // A locale change during the wait calls this again; a second Bind would overwrite textToken_
    // and leave the first binding impossible to undo.
    if (waitingForText_) {
        return;
    }
    waitingForText_ = true;
    // Bound until the entry is disabled; the text arrives once the tables are in.
    textToken_ = freeString.Bind([this](const std::string& text) { SetText(Price, text); });
}

void IAPElementGeneral::LocaleChanged(const engine::Locale&) { LoadString(); }

void IAPElementGeneral::PerformPurchase() {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayClip(ClipType::UI_EFFECT, 1);
    }
    AdvertisingManager* ads = AdvertisingManager::Instance();
    if (!ads) {
        engine::Log::Warning("IAPElementGeneral: no advertising manager to show a rewarded video");
        return;
    }
    // GetAdditionalAmount is virtual: 1 for a plain entry, CurrencyAmount for a currency entry.
    ads->ShowReawardedVideo(VideoType, GetAdditionalAmount());
}

void IAPElementCurrency::Init() {
    IAPElementGeneral::Init();
    // The sprite index picks the icon, 1 for premium and 0 otherwise, so an entry with the default
    // fields shows icon 0 followed by 10.
    SetText(Amount, std::string(HasPremiumCurrency ? "<sprite index=1> " : "<sprite index=0> ") +
                        std::to_string(CurrencyAmount));
    SetText(videoLabel, LocalizationManager::GetLocalizedString("UI_WATCH_VIDEO"));
}

} // namespace shopfloor::services
