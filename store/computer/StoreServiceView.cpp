/*
 * Shows one store service as a list entry and handles buying it. Setup binds the entry to a
 * service and adds it to that service's Views; while enabled, it listens for language, store-level
 * and service start or stop events and redraws from the manager's state. A running time-based
 * service also gets a coroutine that keeps its remaining time current. Buy makes its checks before
 * any payment, then either hands a worker service to the hiring screen or pays, runs the service,
 * refunds on refusal and saves once. Subscriptions end in OnDisable, while the place in Views
 * lasts until rebinding or destruction.
 */
#include "store/computer/StoreServiceView.h"

#include <algorithm>
#include <functional>
#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Registration.h"
#include "engine/content/Sprite.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "people/services/RunServiceContext.h"
#include "people/services/StoreServicesManager.h"
#include "people/services/WorkerService.h"
#include "people/workers/BuyWorkerScreen.h"

namespace shopfloor {

namespace {

// Binds the fields and the two button actions by name during static initialisation. The strings,
// not the C++ identifiers, are the registered names.
const auto registration =
    engine::RegisterComponent<StoreServiceView>("StoreServiceView")
        .Field("_nameText", &StoreServiceView::_nameText)
        .Field("_descriptionText", &StoreServiceView::_descriptionText)
        .Field("_requiredLevelText", &StoreServiceView::_requiredLevelText)
        .Field("_serviceStatusText", &StoreServiceView::_serviceStatusText)
        .Field("_ownedText", &StoreServiceView::_ownedText)
        .Field("_priceText", &StoreServiceView::_priceText)
        .Field("_contextActionButtonText", &StoreServiceView::_contextActionButtonText)
        .Field("_purchaser", &StoreServiceView::_purchaser)
        .Field("_contextActionButton", &StoreServiceView::_contextActionButton)
        .Field("_icon", &StoreServiceView::_icon)
        .Field("_requiredLevelTextColorAvailable", &StoreServiceView::_requiredLevelTextColorAvailable)
        .Field("_requiredLevelTextColorBlocked", &StoreServiceView::_requiredLevelTextColorBlocked)
        .Method("Buy", &StoreServiceView::Buy)
        .Method("HandleContextAction", &StoreServiceView::HandleContextAction);

void PlayUIClip(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}

// The overloads of SetShown and SetText accept empty handles, so an entry laid out without one of
// the texts or buttons still works.
void SetShown(const engine::Handle<engine::ui::Text>& text, bool shown) {
    if (engine::ui::Text* t = text.Get()) {
        t->gameObject()->SetActive(shown);
    }
}

void SetShown(const engine::Handle<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.Get()) {
        g->SetActive(shown);
    }
}

void SetText(const engine::Handle<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get()) {
        t->SetText(value);
    }
}

// Any missing link in the chain gives null, which Buy reports as an error before the hiring
// starts.
BuyWorkerScreen* HiringScreen() {
    GameManager* game = GameManager::Instance();
    MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    return ui ? ui->BuyWorkerScreen.Get() : nullptr;
}

// The service's parts of a finished purchase; the view's texts are its caller's.
void CompletePurchase(StoreService& service) {
    service.PlayUnlockSequence();
    service.ReportBuy();
    StoreServicesManager::OnServiceBuy.Raise(&service);
}

// Puts back a price taken for a run that was refused after the checks, so nothing is charged.
void Refund(StoreService& service) {
    // Both objects are required up front, so the balance is never changed without its display
    // being updated too.
    DataSaver* saver = DataSaver::Instance();
    GameManager* game = GameManager::Instance();
    if (!saver || !game) {
        return;
    }
    // The amount is read again from GetPrice, so the refund matches the payment only while the
    // price is unchanged between the two. A price of 500 is taken and 500 put back, leaving the
    // balance as before. Other price types fall through untouched; Buy has already turned away
    // unknown ones.
    if (service.PriceType == PriceType::Premium) {
        saver->IncreasePremium(service.GetPrice());
        game->UpdatePremium();
    } else if (service.PriceType == PriceType::Money) {
        saver->IncreaseDollars(static_cast<float>(service.GetPrice()));
        game->UpdateDollars();
    }
}

} // namespace

std::string StoreServiceView::RemainingTimeString() {
    return LocalizationManager::GetLocalizedString("UI_SERVICE_REMAINING_TIME");
}

// Fills the time into the localized pattern, so word order stays up to the translation.
std::string StoreServiceView::RemainingTimeString(const std::string& timeLeft) {
    return LocalizationManager::GetLocalizedStringParams("UI_SERVICE_REMAINING_TIME", {timeLeft});
}

// Subscribes and redraws on each activation, since events raised while the entry was disabled did
// not reach it. It may run before Setup; then there is no service, the texts are skipped, and
// Setup does the drawing later.
void StoreServiceView::OnEnable() {
    SetShown(_ownedText, false);
    localization_ = &engine::Localization::Current();
    // The token lets Unsubscribe see whether the localization object still exists, because
    // localization_ is a raw pointer.
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale& l) { UpdateTexts(l); });
    UpdateTexts();
    if (StoreServicesManager* manager = StoreServicesManager::Instance()) {
        // The manager that was subscribed to is remembered, so the tokens are later removed from
        // that same one and not from whatever Instance returns by then.
        manager_ = manager;
        startedToken_ = manager->ServiceDidStarted.Add([this](shopfloor::StoreService* s) { OnServiceStarted(s); });
        stoppedToken_ = manager->ServiceDidStopped.Add([this](shopfloor::StoreService* s) { OnServiceStopped(s); });
        // UpdateTexts has already drawn the owned state; a time-based service additionally needs
        // its countdown restarted, as OnDisable stopped it.
        if (_storeService && manager->IsServiceActive(_storeService)) {
            if (_storeService->ServiceType == StoreServiceType::Permanent) {
                SetOwnedState();
            } else if (_storeService->ServiceType == StoreServiceType::TimeBasedService) {
                StartRemainingTime();
            }
        }
    }
    // This event is static and outlives the entry, so a subscription left behind would call a dead
    // object. levelSubscribed_ makes the removal happen once.
    GameManager::StoreLevelChanged.Add(this, &StoreServiceView::OnStoreLevelChanged);
    levelSubscribed_ = true;
}

void StoreServiceView::OnDisable() {
    Unsubscribe();
    // The engine ends the routines of a deactivated behaviour; the handle goes with them.
    StopRemainingTime();
}

// A view built on a page never shown gets no OnDestroy: its destructor leaves the service's list
// too, so the list never holds a freed view.
StoreServiceView::~StoreServiceView() { LeaveService(); }

void StoreServiceView::OnDestroy() {
    Unsubscribe();
    LeaveService();
}

// Called from both OnDisable and OnDestroy, so it has to be repeatable: each subscription is
// forgotten once removed, and a second call finds nothing to do.
void StoreServiceView::Unsubscribe() {
    // The expiry test comes before the dereference, since the localization object may have been
    // destroyed first.
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
    if (StoreServicesManager* manager = manager_.Get()) {
        manager->ServiceDidStarted.Remove(startedToken_);
        manager->ServiceDidStopped.Remove(stoppedToken_);
    }
    manager_.Reset();
    startedToken_ = 0;
    stoppedToken_ = 0;
    if (levelSubscribed_) {
        GameManager::StoreLevelChanged.Remove(this, &StoreServiceView::OnStoreLevelChanged);
        levelSubscribed_ = false;
    }
}

// May run twice, from OnDestroy and again from the destructor; the second time erase finds no
// match and changes nothing.
void StoreServiceView::LeaveService() {
    // The service's asset may have been unloaded before the view's world went.
    if (_storeService && StoreService::IsLive(_storeService)) {
        auto& views = _storeService->Views;
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
    }
}

// Can be called again to rebind the entry. The old service's list is left before the pointer
// changes, because LeaveService works on the current _storeService. Passing null leaves the entry
// unbound, and the later methods return early or log an error.
void StoreServiceView::Setup(shopfloor::StoreService* service) {
    if (_storeService != service) {
        LeaveService();
    }
    _storeService = service;
    if (!service) {
        engine::Log::Error("StoreServiceView.Setup: no service");
        return;
    }
    // Named after the service, so an input script finds the entry and its buttons.
    gameObject()->name = "ServiceEntry_" + service->ServiceID;
    if (engine::GameObject* go = _purchaser.Get()) {
        go->name = "BuyService_" + service->ServiceID;
    }
    if (engine::GameObject* go = _contextActionButton.Get()) {
        go->name = "ServiceAction_" + service->ServiceID;
    }
    UpdateTexts();
    if (engine::ui::Image* icon = _icon.Get()) {
        icon->sprite = service->Icon;
    }
    // Setup with the same service twice must not add a second entry to Views, so the list is
    // searched first.
    if (std::find(service->Views.begin(), service->Views.end(), this) == service->Views.end()) {
        service->Views.push_back(this);
    }
    // Bound while already on screen: the activation's start of the remaining time.
    StoreServicesManager* manager = StoreServicesManager::Instance();
    // Only an entry already on screen starts the countdown here; a disabled one gets it from
    // OnEnable.
    if (isActiveAndEnabled() && manager && manager->IsServiceActive(service) &&
        service->ServiceType == StoreServiceType::TimeBasedService) {
        StartRemainingTime();
    }
}

void StoreServiceView::UpdateTexts(const engine::Locale&) { UpdateTexts(); }

// The central redraw: it derives everything from the service and the manager, so handlers can call
// it at any time without tracking what changed. Without a manager the service counts as not active
// and is shown with its price.
void StoreServiceView::UpdateTexts() {
    if (!_storeService) {
        return;
    }
    SetText(_nameText, LocalizationManager::GetLocalizedString(_storeService->NameKey));
    SetText(_descriptionText, LocalizationManager::GetLocalizedString(_storeService->DescriptionKey));
    StoreServicesManager* manager = StoreServicesManager::Instance();
    const bool active = manager && manager->IsServiceActive(_storeService);
    if (active) {
        SetOwnedState();
    } else {
        SetNotOwnedState();
    }
    if (engine::ui::Text* level = _requiredLevelText.Get()) {
        // The stored level counts from zero and the displayed one from one, so a
        // RequiredStoreLevel of 0 reads as 1.
        level->SetText(LocalizationManager::GetLocalizedString("UI_REQUIRED_STORE_LEVEL") + " " +
                       std::to_string(_storeService->RequiredStoreLevel + 1));
        level->color = _storeService->HasRequiredStoreLevel() ? _requiredLevelTextColorAvailable
                                                              : _requiredLevelTextColorBlocked;
    }
    UpdatePrice();
    // The action button needs both a context action and an active service, so it stays hidden
    // before purchase and disappears again when a timed service ends.
    if (engine::GameObject* button = _contextActionButton.Get()) {
        if (StoreServiceContextAction* action = _storeService->ContextAction) {
            SetText(_contextActionButtonText, LocalizationManager::GetLocalizedString(action->ActionKey));
            button->SetActive(active);
        } else {
            button->SetActive(false);
        }
    }
}

void StoreServiceView::UpdatePrice() {
    if (!_storeService) {
        return;
    }
    const std::string price = std::to_string(_storeService->GetPrice());
    // Premium prices start with an inline sprite tag and all others with a dollar sign: 50 becomes
    // "<sprite index=1> 50" or "$50".
    SetText(_priceText, _storeService->PriceType == PriceType::Premium ? "<sprite index=1> " + price : "$" + price);
}

void StoreServiceView::SetOwnedState() {
    SetShown(_purchaser, false);
    SetShown(_priceText, false);
    SetShown(_requiredLevelText, false);
    SetShown(_serviceStatusText, true);
    SetShown(_ownedText, true);
}

// Exact counterpart of SetOwnedState; an object toggled in one must be toggled in the other, or it
// keeps a stale state when a service ends.
void StoreServiceView::SetNotOwnedState() {
    SetShown(_purchaser, true);
    SetShown(_priceText, true);
    SetShown(_requiredLevelText, true);
    SetShown(_serviceStatusText, false);
    SetShown(_ownedText, false);
    // The status text is emptied except for time-based services, whose text is rewritten by the
    // countdown.
    if (!_storeService || _storeService->ServiceType != StoreServiceType::TimeBasedService) {
        SetText(_serviceStatusText, std::string());
    }
}

void StoreServiceView::OnStoreLevelChanged() {
    if (_storeService) {
        UpdateTexts();
    }
}

// The manager raises this for whichever service started, so entries bound to a different one
// ignore it.
void StoreServiceView::OnServiceStarted(shopfloor::StoreService* service) {
    if (!service || service != _storeService) {
        return;
    }
    switch (service->ServiceType) {
    case StoreServiceType::Permanent: SetOwnedState(); break;
    case StoreServiceType::TimeBasedService: StartRemainingTime(); break;
    case StoreServiceType::Instant: break;
    }
}

void StoreServiceView::OnServiceStopped(shopfloor::StoreService* service) {
    if (!service || service != _storeService) {
        return;
    }
    // The countdown is stopped before the redraw, so it cannot write a time over the restored
    // price state.
    StopRemainingTime();
    UpdateTexts();
}

// A routine needs an active behaviour, so an inactive entry returns and relies on OnEnable.
// Stopping the old routine first keeps at most one countdown per entry.
void StoreServiceView::StartRemainingTime() {
    if (!isActiveAndEnabled()) {
        return;
    }
    StopRemainingTime();
    remainingTimeRoutine_ = StartCoroutine(RemainingTime());
}

void StoreServiceView::StopRemainingTime() {
    // An id of 0 stands for no routine, which makes repeated stops harmless.
    if (remainingTimeRoutine_.Id() != 0) {
        StopCoroutine(remainingTimeRoutine_);
        remainingTimeRoutine_ = engine::RoutineHandle();
    }
}

// Reads _storeService anew on each pass, so after a rebind it follows the new service. It ends
// when the entry is hidden, unbound, or the service is no longer active.
engine::Routine StoreServiceView::RemainingTime() {
    SetShown(_requiredLevelText, false);
    SetShown(_serviceStatusText, true);
    while (gameObject()->activeInHierarchy() && _storeService) {
        StoreServicesManager* manager = StoreServicesManager::Instance();
        if (!manager || !manager->IsServiceActive(_storeService)) {
            // Ended without its stop reaching this view: back to the price.
            remainingTimeRoutine_ = engine::RoutineHandle();
            // The handle is dropped before this redraw, so a later stop does not act on a routine
            // that has already finished.
            UpdateTexts();
            co_return;
        }
        SetText(_serviceStatusText, RemainingTimeString(manager->GetServiceTimeLeft(_storeService).ToLocalizedString()));
        // The text is refreshed at intervals and not every frame, which saves rebuilding the
        // localized string each time.
        co_await engine::WaitFrames(RemainingTimeRefreshFrames);
    }
    remainingTimeRoutine_ = engine::RoutineHandle();
}

// Order is what protects the player's money here: every refusal that can be foreseen comes before
// the payment, and a refusal after it is refunded before saving.
void StoreServiceView::Buy() {
    shopfloor::StoreService* service = _storeService;
    if (!service) {
        engine::Log::Error("Store Service is not set");
        return;
    }
    StoreServicesManager* manager = StoreServicesManager::Instance();
    if (!manager || !manager->CanRunService(service) || !service->HasRequiredStoreLevel()) {
        PlayUIClip(UIClipType::WRONG);
        return;
    }
    // Null for ordinary services. A worker service skips the context check below, since the hiring
    // screen takes over instead of a direct run with an empty context.
    auto* workerService = dynamic_cast<WorkerService*>(service);
    const EmptyServiceContext context;
    // Checked before any money moves: a run that would be refused is neither charged nor reported.
    if (!service->HasKnownPriceType() || (!workerService && !manager->AcceptsContext(service, context))) {
        engine::Log::Warning("StoreServiceView: " + service->ServiceID + " cannot run from the services list; nothing is charged");
        PlayUIClip(UIClipType::WRONG);
        return;
    }
    if (!service->CanAfford()) {
        PlayUIClip(UIClipType::WRONG);
        return;
    }
    PlayUIClip(UIClipType::CLICK);
    if (workerService) {
        BuyWorkerScreen* screen = HiringScreen();
        if (!screen) {
            engine::Log::Error("StoreServiceView: no BuyWorkerScreen to hire " + service->ServiceID);
            return;
        }
        // The hiring screen finishes later, when this entry may already be gone, so the callback
        // goes through a handle. The service is captured as a raw pointer and must still exist
        // when the callback runs.
        engine::Handle<StoreServiceView> self(this);
        screen->Show(workerService, [] {}, [self, service] {
            if (StoreServiceView* view = self.Get()) {
                view->UpdateTexts();
            }
            CompletePurchase(*service);
        });
        // Nothing has been charged by this method on the hiring path, so neither the refund nor
        // the save below applies.
        return;
    }
    // Paid without a save; the one save after the run writes the payment with what the run changed.
    service->ConsumePriceCurrency(false);
    const bool ran = manager->RunService(service, context);
    // The refund precedes the save, so the saved balance is the one from before the attempt.
    if (!ran) {
        Refund(*service);
    }
    // Runs after success and refusal alike, because the payment was made without saving.
    if (DataSaver* saver = DataSaver::Instance()) {
        saver->SaveData();
    }
    if (!ran) {
        engine::Log::Error("StoreServiceView: the run of " + service->ServiceID + " was refused; the price is given back");
        PlayUIClip(UIClipType::WRONG);
        return;
    }
    PurchaseCompleted();
}

// The entry is redrawn first, so it already shows the new state when the unlock sequence plays and
// OnServiceBuy listeners run.
void StoreServiceView::PurchaseCompleted() {
    UpdateTexts();
    if (_storeService) {
        CompletePurchase(*_storeService);
    }
}

// UpdateTexts hides the button for services without an action, but this method is also registered
// by name and can be called another way, so both conditions are checked again.
void StoreServiceView::HandleContextAction() {
    if (!_storeService) {
        engine::Log::Error("Store service is not set");
        return;
    }
    if (!_storeService->ContextAction) {
        engine::Log::Error("Store service doesn't support context action");
        return;
    }
    _storeService->ContextAction->HandleAction();
}

} // namespace shopfloor
