/*
 * Prices and sells a worker hire. Show stores a service with two callbacks; SetDays recomputes the
 * amounts, and those same fields feed the label, the check, the charge and the refund. A hire runs
 * in a fixed order: check the balance, check that the service can run, hide, charge, run, refund
 * if refused, save, then call back. The base screen's hide event leads to OnClosing, which clears
 * open_ and drops the service listener, so later hire clicks and start events are ignored.
 */
#include "people/workers/BuyWorkerScreen.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "people/services/RunServiceContext.h"
#include "people/services/StoreServicesManager.h"
#include "people/services/WorkerService.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<BuyWorkerScreen>("BuyWorkerScreen")
                              .Base<BaseUIScreen>()
                              .Field("workerTypeLabel", &BuyWorkerScreen::workerTypeLabel)
                              .Field("workerDescriptionLabel", &BuyWorkerScreen::workerDescriptionLabel)
                              .Field("daysLabel", &BuyWorkerScreen::daysLabel)
                              .Field("toPayLabel", &BuyWorkerScreen::toPayLabel)
                              .Method("OnMinusClick", &BuyWorkerScreen::OnMinusClick)
                              .Method("OnPlusClick", &BuyWorkerScreen::OnPlusClick)
                              .Method("OnHireClick", &BuyWorkerScreen::OnHireClick)
                              .Method("OnRejectClick", &BuyWorkerScreen::OnRejectClick);

// The refused price label's punch.
constexpr float RefusalPunch = 0.1f;
constexpr float RefusalPunchDuration = 0.3f;
constexpr int RefusalPunchVibrato = 2;
constexpr float RefusalPunchElasticity = 1.0f;

void PlayUIClip(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}

void SetText(const engine::Handle<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.Get()) {
        t->SetText(text);
    }
}

// A sum of two prices that cannot wrap.
int SumOf(int a, int b) {
    // The addition is done in long long, where two ints cannot overflow, and then limited to the
    // int range: 2147483647 + 1 gives 2147483648 and comes back as 2147483647. A plain int
    // addition would be undefined there and could yield a negative price.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp(sum, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

// Runs a callback taken out of its slot first, so a callback that shows the screen again keeps
// its new callbacks.
void Run(std::function<void()> callback) {
    if (callback) {
        callback();
    }
}

} // namespace

void BuyWorkerScreen::Awake() {
    BaseUIScreen::Awake();
    hideToken_ = OnHide.Add([this] { OnClosing(); });
}

void BuyWorkerScreen::OnDestroy() {
    OnHide.Remove(hideToken_);
    Unsubscribe();
    BaseUIScreen::OnDestroy();
}

std::string BuyWorkerScreen::ToPayText(int toPayBase, int toPayPremiumValue, int discount, const std::string& mark) {
    const std::string base = std::to_string(toPayBase);
    // The premium part is shown whenever it is charged, with or without a discount.
    const std::string withPremium =
        base + mark + " " + std::to_string(toPayPremiumValue) + "<sprite=1> ";
    // Without a discount, base 100 with mark $ reads "100 $"; a premium part of 5 changes it to
    // "100$ 5" followed by the sprite tag.
    if (discount <= 0) {
        return toPayPremiumValue > 0 ? withPremium : base + " " + mark;
    }
    // A discount of 20 on base 100 with no premium part gives "100$" and then, in smaller type,
    // the localized word with ": 20 $" in brackets. Nothing is subtracted from the base here.
    const std::string first = toPayPremiumValue > 0 ? withPremium : base + mark;
    return first + "<size=70%>(" + LocalizationManager::GetLocalizedString("UI_DISCOUNT") + ": " +
           std::to_string(discount) + " " + mark + ")";
}

void BuyWorkerScreen::Show(shopfloor::WorkerService* service, std::function<void()> cancel, std::function<void()> hire) {
    if (!service) {
        engine::Log::Error("BuyWorkerScreen.Show: no worker service to hire");
        Run(std::move(cancel));
        return;
    }
    workerService = service;
    onCancel = std::move(cancel);
    onHireWorker = std::move(hire);
    SetText(workerTypeLabel, LocalizationManager::GetLocalizedString(service->NameKey));
    SetText(workerDescriptionLabel, LocalizationManager::GetLocalizedString(service->DescriptionKey));
    SetDays(WorkerService::MinDays);
    BaseUIScreen::Show();
    open_ = true;
    Subscribe();
}

void BuyWorkerScreen::SetDays(int value) {
    days = std::clamp(value, WorkerService::MinDays, WorkerService::MaxDays);
    if (workerService) {
        toPayBase = workerService->GetPrice(days, discount);
        toPayPremiumValue = workerService->GetPremiumPrice(days);
    }
    RenderDays();
    RenderToPay();
}

void BuyWorkerScreen::OnMinusClick() {
    SetDays(days - 1);
    PlayUIClip(UIClipType::CLICK);
}

void BuyWorkerScreen::OnPlusClick() {
    SetDays(days + 1);
    PlayUIClip(UIClipType::CLICK);
}

void BuyWorkerScreen::RenderDays() {
    SetText(daysLabel, LocalizationManager::GetLocalizedString("UI_DAYS") + ":" + std::to_string(days));
}

void BuyWorkerScreen::RenderToPay() {
    const std::string mark = workerService ? workerService->GetPriceMark() : std::string();
    SetText(toPayLabel, ToPayText(toPayBase, toPayPremiumValue, discount, mark));
}

bool BuyWorkerScreen::IsPaymentAvailable() {
    GameManager* game = GameManager::Instance();
    if (!workerService || !game) {
        engine::Log::Error("BuyWorkerScreen: no worker service or no GameManager to pay with");
        return false;
    }
    switch (workerService->PriceType) {
    // Both parts come out of one premium balance here, so they are checked as a sum: two parts of
    // 60 need 120, while separate checks would each pass with a balance of 100.
    case PriceType::Premium: return game->HasEnoughPremium(SumOf(toPayBase, toPayPremiumValue));
    case PriceType::Money:
        return game->HasEnoughDollars(static_cast<float>(toPayBase)) && game->HasEnoughPremium(toPayPremiumValue);
    }
    engine::Log::Error("BuyWorkerScreen: service " + workerService->ServiceID + " has an unknown price type");
    return false;
}

void BuyWorkerScreen::ProcessPayment() {
    GameManager* game = GameManager::Instance();
    if (!workerService || !game) {
        engine::Log::Error("BuyWorkerScreen.ProcessPayment: no worker service or no GameManager");
        return;
    }
    // Not saved here: the hire's one save after the run writes the payment with its record.
    switch (workerService->PriceType) {
    case PriceType::Premium: game->DecreasePremium(SumOf(toPayBase, toPayPremiumValue), false); return;
    case PriceType::Money:
        game->DecreaseDollars(static_cast<float>(toPayBase), false);
        if (toPayPremiumValue > 0) {
            game->DecreasePremium(toPayPremiumValue, false);
        }
        return;
    }
    engine::Log::Error("BuyWorkerScreen.ProcessPayment: service " + workerService->ServiceID +
                       " has an unknown price type; nothing is taken");
}

// Mirrors ProcessPayment from the amounts still held in the fields, so SetDays must not run
// between the two. Nothing is saved here because OnHireClick saves right after.
void BuyWorkerScreen::Refund() {
    DataSaver* saver = DataSaver::Instance();
    GameManager* game = GameManager::Instance();
    if (!saver || !game || !workerService) {
        return;
    }
    if (workerService->PriceType == PriceType::Premium) {
        saver->IncreasePremium(SumOf(toPayBase, toPayPremiumValue));
    } else {
        saver->IncreaseDollars(static_cast<float>(toPayBase));
        saver->IncreasePremium(toPayPremiumValue);
    }
    game->UpdateDollars();
    game->UpdatePremium();
}

void BuyWorkerScreen::OnHireClick() {
    // After the screen has closed a further click does nothing, so one opening cannot be charged
    // twice.
    if (!open_ || !workerService) {
        return;
    }
    if (!IsPaymentAvailable()) {
        PlayUIClip(UIClipType::WRONG);
        if (engine::ui::Text* label = toPayLabel.Get()) {
            engine::Transform* t = label->transform();
            // A punch from an earlier refusal may still be running; it is stopped and the scale
            // put back to 1, or the new punch would start from a half-stretched label.
            engine::Tween::KillTweensOf(t);
            t->SetLocalScale(glm::vec3(1.0f));
            engine::Tween::PunchScale(t, glm::vec3(RefusalPunch), RefusalPunchDuration, RefusalPunchVibrato,
                                      RefusalPunchElasticity);
        }
        CloseAndCancel();
        return;
    }
    PlayUIClip(UIClipType::CLICK);
    StoreServicesManager* manager = StoreServicesManager::Instance();
    const RunWorkerServiceContext context(days);
    // These checks come before the charge, so a refusal found here needs no refund.
    // HasKnownPriceType also rules out a type for which ProcessPayment would take nothing and the
    // worker would come free.
    if (!manager || !manager->CanRunService(workerService) || !manager->AcceptsContext(workerService, context) ||
        !workerService->HasKnownPriceType()) {
        // Nothing is taken; the caller's cancel undoes what it locked.
        engine::Log::Info("BuyWorkerScreen: " + workerService->ServiceID + " cannot be hired now; nothing is charged");
        CloseAndCancel();
        return;
    }
    // Closed first: the screen stops listening before the run raises the service's start.
    Hide();
    ProcessPayment();
    const bool ran = manager->RunService(workerService, context);
    if (!ran) {
        Refund();
    }
    // Saved after a refund too, so the stored balance is the settled one in both outcomes, and
    // before either callback runs.
    if (DataSaver* saver = DataSaver::Instance()) {
        saver->SaveData();
    }
    if (!ran) {
        engine::Log::Error("BuyWorkerScreen: the run of " + workerService->ServiceID +
                           " was refused after the checks; the payment is given back");
        // Run takes its argument by value, so this is a copy: the callback may call Show and
        // replace onCancel without destroying the function that is executing.
        Run(onCancel);
        return;
    }
    // Moved to a local and then cleared, since a moved-from std::function has no specified
    // content. A callback assigned by a new Show during the run survives.
    std::function<void()> hire = std::move(onHireWorker);
    onHireWorker = nullptr;
    Run(std::move(hire));
}

void BuyWorkerScreen::OnRejectClick() {
    if (!open_) {
        return;
    }
    Hide();
    PlayUIClip(UIClipType::CLICK);
    Run(onCancel);
}

void BuyWorkerScreen::CloseAndCancel() {
    Hide();
    Run(onCancel);
}

void BuyWorkerScreen::OnServiceStarted(StoreService* service) {
    // The hire made from this screen does not land here, because its Hide has already cleared
    // open_ and removed the listener.
    if (open_ && service && service == workerService) {
        engine::Log::Info("BuyWorkerScreen: " + service->ServiceID + " started elsewhere; the hire is cancelled");
        CloseAndCancel();
    }
}

void BuyWorkerScreen::OnClosing() {
    if (!open_) {
        return;
    }
    // Cleared before Closed is raised, so a listener that hides the screen again does not raise it
    // a second time.
    open_ = false;
    Unsubscribe();
    Closed.Raise();
}

void BuyWorkerScreen::Subscribe() {
    // Showing a screen that is still open would otherwise add a second listener and lose the token
    // of the first.
    Unsubscribe();
    if (StoreServicesManager* manager = StoreServicesManager::Instance()) {
        manager_ = manager;
        startedToken_ = manager->ServiceDidStarted.Add([this](StoreService* s) { OnServiceStarted(s); });
    }
}

void BuyWorkerScreen::Unsubscribe() {
    // The token belongs to the manager that issued it, hence the stored handle and not the current
    // Instance; 0 stands for no listener.
    if (StoreServicesManager* manager = manager_.Get(); manager && startedToken_ != 0) {
        manager->ServiceDidStarted.Remove(startedToken_);
    }
    startedToken_ = 0;
    manager_.Reset();
}

} // namespace shopfloor
