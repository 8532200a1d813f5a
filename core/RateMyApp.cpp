#include "core/RateMyApp.h"

#include <memory>
#include <string>

#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/ReviewFlow.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<RateMyApp>("RateMyApp")
                              .Field("appUrl", &RateMyApp::appUrl)
                              .Method("ShowRateApp", &RateMyApp::ShowRateApp)
                              .Method("ShowRating", &RateMyApp::ShowRating);
} // namespace

void RateMyApp::ShowRateApp() {
    engine::Log::Info("Check Showing review request");
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("RateMyApp.ShowRateApp: no DataSaver");
        return;
    }
    if (!(engine::Time::realtimeSinceStartup > MinSecondsSinceStart) || saver->GetReviewAsks() >= MaxReviewAsks) {
        return;
    }
    engine::Log::Info("Check Showing review request");
    // Written now: a count that only rode along could be lost, and the cap exceeded.
    saver->IncreaseReviewAsks();
    saver->SaveData();
    StartCoroutine(ReviewRoutine());
}

void RateMyApp::ShowRating() { StartCoroutine(ReviewRoutine()); }

engine::Routine RateMyApp::ReviewRoutine() {
    engine::ReviewFlow& client = engine::ReviewFlow::Get();
    const std::shared_ptr<const engine::ReviewRequestOperation> request = client.RequestReviewFlow();
    // The waits see the operations through plain pointers: the compiler destroys an owning
    // capture of a lambda inside co_await twice. The locals keep them alive.
    const engine::ReviewOperation* requesting = request.get();
    co_await engine::WaitUntil([requesting] { return requesting->IsDone(); });
    if (request->Error() != engine::ReviewErrorCode::NoError) {
        engine::Log::Error("Rate APP error: " + std::string(engine::ReviewErrorCodeName(request->Error())));
        co_return;
    }
    const std::shared_ptr<const engine::ReviewLaunchOperation> launch = client.LaunchReviewFlow(request->Result());
    const engine::ReviewOperation* launching = launch.get();
    co_await engine::WaitUntil([launching] { return launching->IsDone(); });
    if (launch->Error() != engine::ReviewErrorCode::NoError) {
        engine::Log::Error("Rate APP error 2: " + std::string(engine::ReviewErrorCodeName(launch->Error())));
    }
}

} // namespace shopfloor
