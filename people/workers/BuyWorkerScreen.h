#pragma once
#include <functional>
#include <string>

#include "core/ui/BaseUIScreen.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

class StoreService;
class StoreServicesManager;
class WorkerService;

// The dialog that hires a worker for 1 to 7 days: the name and description of the job, the days
// with minus and plus, and the price with its discount and premium part.
class BuyWorkerScreen : public BaseUIScreen {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> workerTypeLabel;
    engine::Handle<engine::ui::Text> workerDescriptionLabel;
    engine::Handle<engine::ui::Text> daysLabel;
    engine::Handle<engine::ui::Text> toPayLabel;

    // ---- State ------------------------------------------------------------------------------
    shopfloor::WorkerService* workerService = nullptr;
    int days = 1;
    int toPayBase = 0;
    int toPayPremiumValue = 0;
    int discount = 0;
    std::function<void()> onHireWorker;
    std::function<void()> onCancel;

    // Raised whenever the screen closes (hire, reject, refusal, or hidden by someone else).
    engine::Event<> Closed;

    // The creation hook: the base one, then listens for its own hides (Closed).
    void Awake() override;
    void OnDestroy() override;

    void Show(shopfloor::WorkerService* service, std::function<void()> onCancel, std::function<void()> onHire);
    void OnMinusClick();
    void OnPlusClick();
    void OnHireClick();
    void OnRejectClick();
    void RenderDays();
    void RenderToPay();
    bool IsPaymentAvailable();
    void ProcessPayment();

    // The price label for these amounts and the service's currency mark.
    static std::string ToPayText(int toPayBase, int toPayPremiumValue, int discount, const std::string& mark);

private:
    using BaseUIScreen::Show;
    void SetDays(int value);
    void Subscribe();
    void Unsubscribe();
    // The service started while the screen was open (a candidate's hire elsewhere).
    void OnServiceStarted(StoreService* service);
    // Closes without hiring and runs the caller's cancel.
    void CloseAndCancel();
    // Puts back a payment whose run was refused after the checks.
    void Refund();
    // Every hide of an open screen, whoever hides it.
    void OnClosing();

    bool open_ = false;
    engine::Handle<StoreServicesManager> manager_;
    uint64_t startedToken_ = 0;
    uint64_t hideToken_ = 0;
};

} // namespace shopfloor
