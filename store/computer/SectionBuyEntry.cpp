/*
 * Shows a store section's requirements, price and ownership, and sells it. Init binds the section,
 * fills the texts through UpdateData and sets colours and visibility through UpdateState, then
 * subscribes: a bought section refreshes the section requirement, and a new store level refreshes
 * the level colour. Those two subscriptions last until Unsubscribe, while language changes are
 * followed between OnEnable and OnDisable. BuySection runs its checks, charges through
 * GameManager, notifies the store and refreshes the entry.
 */
#include "store/computer/SectionBuyEntry.h"

#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"
#include "store/layout/Environment.h"
#include "store/layout/SectionData.h"
#include "store/layout/Store.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<SectionBuyEntry>("SectionBuyEntry")
                              .Field("SectionName", &SectionBuyEntry::SectionName)
                              .Field("RequiredLevel", &SectionBuyEntry::RequiredLevel)
                              .Field("RequiredSection", &SectionBuyEntry::RequiredSection)
                              .Field("Price", &SectionBuyEntry::Price)
                              .Field("Description", &SectionBuyEntry::Description)
                              .Field("owned", &SectionBuyEntry::owned)
                              .Field("notOwned", &SectionBuyEntry::notOwned)
                              .Field("ownedColor", &SectionBuyEntry::ownedColor)
                              .Field("notOwnedColor", &SectionBuyEntry::notOwnedColor)
                              .Method("BuySection", &SectionBuyEntry::BuySection);

void PlayUIClip(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}

Store* TheStore() {
    Environment* env = Environment::Instance();
    return env ? env->Store.Get() : nullptr;
}

} // namespace

void SectionBuyEntry::OnEnable() {
    localization_ = &engine::Localization::Current();
    // The weak token tells OnDisable whether the Localization object still exists. The raw pointer
    // could not, and removing a handler from a destroyed object would touch freed memory.
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale& l) { OnLocaleChanged(l); });
}

void SectionBuyEntry::OnDisable() {
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
}

// An entry built under a page never shown gets no OnDestroy: its destructor drops the
// subscriptions too, or a later level change would reach a freed entry.
SectionBuyEntry::~SectionBuyEntry() { Unsubscribe(); }

void SectionBuyEntry::OnDestroy() { Unsubscribe(); }

void SectionBuyEntry::Unsubscribe() {
    // Uses the store remembered by Init, not the current one, because the token belongs to that
    // store's event. A token of 0 means no subscription, and once the fields are reset a repeated
    // call does nothing.
    if (Store* store = store_.Get(); store && sectionToken_ != 0) {
        store->OnNewSectionBought.Remove(sectionToken_);
    }
    sectionToken_ = 0;
    store_ = nullptr;
    if (levelSubscribed_) {
        GameManager::StoreLevelChanged.Remove(this, &SectionBuyEntry::UpdateLevel);
        levelSubscribed_ = false;
    }
}

// Rewrites the texts alone; colours and visibility do not depend on the language.
void SectionBuyEntry::OnLocaleChanged(const engine::Locale&) { UpdateData(); }

void SectionBuyEntry::Init(IBuyable* item) {
    sectionData = dynamic_cast<SectionData*>(item);
    if (!sectionData) {
        engine::Log::Error("SectionBuyEntry: the item is no store section");
        return;
    }
    naming_.Apply(*gameObject(), sectionData->SectionId());
    UpdateData();
    UpdateState();
    // Drops the subscriptions of an earlier Init first. Otherwise a rebinding would add a second
    // handler and overwrite the only token that can remove the old one.
    Unsubscribe();
    if (Store* store = TheStore()) {
        store_ = store;
        sectionToken_ = store->OnNewSectionBought.Add([this] { UpdateSectionReq(); });
    }
    GameManager::StoreLevelChanged.Add(this, &SectionBuyEntry::UpdateLevel);
    levelSubscribed_ = true;
}

void SectionBuyEntry::UpdateData() {
    if (!sectionData) {
        return;
    }
    if (engine::ui::Text* text = SectionName.Get()) {
        text->SetText(sectionData->GetName());
    }
    if (engine::ui::Text* text = RequiredLevel.Get()) {
        // The level is shown one higher than stored: a required level of 2 reads as 3.
        text->SetText(LocalizationManager::GetLocalizedString("UI_REQUIRED_STORE_LEVEL") + " " +
                      std::to_string(sectionData->RequiredStoreLevel() + 1));
    }
    // For SectionId 3 the number shown is 3, which is id 2 counted from 1, so nothing is added
    // here. Section 0 has no section before it and gets an empty text.
    if (engine::ui::Text* text = RequiredSection.Get()) {
        // The section before this one, counted from 1.
        text->SetText(sectionData->SectionId() == 0 ? std::string()
                                                    : LocalizationManager::GetLocalizedString("UI_REQUIRED_SECTION") + " " +
                                                          std::to_string(sectionData->SectionId()));
    }
    if (engine::ui::Text* text = Price.Get()) {
        text->SetText("<sprite=0> " + Money::FormatUpToCents(sectionData->GetPrice()));
    }
    if (engine::ui::Text* text = Description.Get()) {
        text->SetText(LocalizationManager::GetLocalizedString("UI_EXPANDS"));
    }
}

void SectionBuyEntry::UpdateState() {
    // Level and section colours are separate steps because each also serves as the reaction to its
    // own event.
    UpdateLevel();
    UpdateSectionReq();
    UpdateOwned();
}

void SectionBuyEntry::UpdateLevel() {
    if (engine::ui::Text* text = RequiredLevel.Get(); text && sectionData) {
        text->color = sectionData->HasEnoughLevel() ? ownedColor : notOwnedColor;
    }
}

void SectionBuyEntry::UpdateSectionReq() {
    if (engine::ui::Text* text = RequiredSection.Get(); text && sectionData) {
        text->color = sectionData->HasEnoughSection() ? ownedColor : notOwnedColor;
    }
}

void SectionBuyEntry::UpdateOwned() {
    if (!sectionData) {
        return;
    }
    // Asked from the section on each call, with no copy kept here. The notOwned object and the
    // price share one state, the opposite of the owned object.
    const bool isOwned = sectionData->IsUnlocked();
    if (engine::GameObject* go = owned.Get()) {
        go->SetActive(isOwned);
    }
    if (engine::GameObject* go = notOwned.Get()) {
        go->SetActive(!isOwned);
    }
    if (engine::ui::Text* text = Price.Get()) {
        text->gameObject()->SetActive(!isOwned);
    }
}

void SectionBuyEntry::BuySection() {
    if (!sectionData) {
        return;
    }
    // Owned sections count as available by their own rule; buying one again would only take the
    // money, since the store refuses to grow past it.
    if (sectionData->IsUnlocked()) {
        engine::Log::Info("Section " + std::to_string(sectionData->SectionId() + 1) + " is owned already; nothing is charged");
        UpdateOwned();
        return;
    }
    // An unavailable section ends here without a sound or a log line; the WRONG sound belongs to
    // the money test below.
    if (!sectionData->IsAvailable()) {
        return;
    }
    Store* store = TheStore();
    // The store is asked before the charge. OnHotelUpgradeBought takes no section and gives back
    // nothing that is checked here, so a refusal at that point would come after the money is gone.
    if (!store || !store->CanBuySection(sectionData)) {
        engine::Log::Warning("Section " + std::to_string(sectionData->SectionId() + 1) +
                             ": the store cannot take it; nothing is charged");
        return;
    }
    DataSaver* saver = DataSaver::Instance();
    GameManager* gm = GameManager::Instance();
    if (saver && gm && saver->HasEnoughMoney(sectionData->GetPrice())) {
        gm->DecreaseDollars(sectionData->GetPrice());
        store->OnHotelUpgradeBought();
        // Has to follow the store call, so that the colours and the owned look are read from the
        // state after the purchase.
        UpdateState();
        PlayUIClip(UIClipType::NOTIFICATION);
        return;
    }
    PlayUIClip(UIClipType::WRONG);
}

} // namespace shopfloor
