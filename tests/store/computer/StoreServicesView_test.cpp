/*
 * Tests the list of store services on the computer's management page: which services get a view,
 * how views are ordered, what each shows, and what buying, hiring and the extra action change. The
 * services are declared first, StartGame then builds the list from them, and ShowPage brings the
 * views up; level and money are set in between. Results are read from the view's widgets, the last
 * clip played, the service's own counters, the list of reported purchases and the written save
 * slot.
 */
#include "tests/store/computer/ServicesViewFixture.h"

#include "core/LocalizationManager.h"
#include "engine/core/Log.h"

namespace shopfloor::testing {
namespace {

// An extra action of the test's own.
class CountingAction : public StoreServiceContextAction {
public:
    int handled = 0;
    void HandleAction() override { ++handled; }
};

class ServicesPage : public ServicesViewTest {
public:
    // Game seconds pass on the day clock.
    void GameSeconds(float seconds) {
        // Waits on the clock itself, not on a number of frames. The clock may run past the target
        // by part of a frame, so callers compare with the live time left and not with an exact
        // sum.
        const float before = clock->CurrentTime();
        // Speeds the day up a hundredfold so that hours pass in few frames; it goes back to 1
        // afterwards, or the time left would keep racing during the checks.
        clock->_timeMultiplier = 100.0f;
        world->StepUntil([&] { return clock->CurrentTime() - before >= seconds; }, 100000, kFrame);
        clock->_timeMultiplier = 1.0f;
    }
    // Builds the expected text from the manager's time left, so a test can check the view without
    // spelling out a time.
    std::string RemainingNow(StoreService* service) const {
        return StoreServiceView::RemainingTimeString(manager->GetServiceTimeLeft(service).ToLocalizedString());
    }
    // Reads the balance from the last written slot, not from memory, which is how a test can tell
    // that a payment was saved. Without a slot or the field it gives -1, a balance no test sets.
    static float SavedDollars() {
        const auto db = LastSlot();
        const float* d = db ? db->Get<float>("PlayerData", "Player", "Dollars") : nullptr;
        return d ? *d : -1.0f;
    }
};

// ---- The list ----------------------------------------------------------------------------------------

TEST_F(ServicesPage, TheWorldBuildListsTheVisibleServicesAndTheShownPageOrdersIdleOnesByOrderThenLevel) {
    // The last two numbers are the required level and the display order. This one needs no level
    // but has order 2, so it goes behind the two services of order 1.
    auto* later = Service<ListedService>("later", StoreServiceType::Instant, 10, 0, 2);
    auto* highLevel = Service<ListedService>("high_level", StoreServiceType::Instant, 10, 3, 1);
    auto* lowLevel = Service<ListedService>("low_level", StoreServiceType::Instant, 10, 1, 1);
    auto* hidden = Service<ListedService>("hidden", StoreServiceType::Instant, 10);
    // Has to be set before StartGame, as the list is built there.
    hidden->VisibleInServicesList = false;
    // Has the lowest display order of all and still must end up last, because by the time the page
    // is shown it is running.
    auto* owned = Service<ListedService>("owned", StoreServiceType::Permanent, 10, 0, 0);
    StartGame();
    ASSERT_EQ(servicesView->_views.size(), 4u) << "the hidden service gets no view";
    EXPECT_TRUE(hidden->Views.empty());
    // Until the page is shown the views keep the order in which the services were declared;
    // sorting is part of showing.
    EXPECT_EQ(ListedOrder(), (std::vector<std::string>{"later", "high_level", "low_level", "owned"}));
    for (const auto& v : servicesView->_views) {
        EXPECT_FALSE(v->gameObject()->activeSelf()) << "the computer is closed";
    }
    ASSERT_TRUE(manager->RunService(owned, EmptyServiceContext{}));

    engine::LogCapture log;
    ShowPage();
    EXPECT_EQ(log.Count("<color=red> OnShow"), 1);
    EXPECT_EQ(ListedOrder(), (std::vector<std::string>{"low_level", "high_level", "later", "owned"}))
        << "idle before running, then DisplayOrder, then required level";
    for (const auto& v : servicesView->_views) {
        EXPECT_TRUE(v->gameObject()->activeSelf());
    }
    // The running permanent service is owned: no price, no level, no buy control.
    StoreServiceView* ownedView = ViewOf(owned);
    EXPECT_FALSE(ownedView->_purchaser->activeSelf());
    EXPECT_FALSE(Shown(ownedView->_priceText));
    EXPECT_FALSE(Shown(ownedView->_requiredLevelText));
    EXPECT_TRUE(Shown(ownedView->_ownedText));
    EXPECT_TRUE(Shown(ownedView->_serviceStatusText));
    StoreServiceView* idle = ViewOf(later);
    EXPECT_TRUE(idle->_purchaser->activeSelf());
    EXPECT_EQ(TextOf(idle->_priceText), "$10");
    EXPECT_FALSE(Shown(idle->_ownedText));
    EXPECT_EQ(TextOf(idle->_nameText), LocalizationManager::GetLocalizedString("NAME_later"));
    // The text shows the required level plus one: a requirement of 3 reads as 4.
    EXPECT_EQ(TextOf(ViewOf(highLevel)->_requiredLevelText),
              LocalizationManager::GetLocalizedString("UI_REQUIRED_STORE_LEVEL") + " 4");
    EXPECT_EQ(ViewOf(highLevel)->_requiredLevelText->color, ViewOf(highLevel)->_requiredLevelTextColorBlocked);
    EXPECT_EQ(ViewOf(later)->_requiredLevelText->color, ViewOf(later)->_requiredLevelTextColorAvailable);
    // Reaching the level recolours the shown requirement.
    SetStoreLevel(3);
    // Level 3 meets a requirement of 3. The page was not reopened in between, so the view itself
    // has to react to the change of level.
    EXPECT_EQ(ViewOf(highLevel)->_requiredLevelText->color, ViewOf(highLevel)->_requiredLevelTextColorAvailable);

    HidePage();
    EXPECT_EQ(log.Count("<color=red> OnHide"), 1);
    for (const auto& v : servicesView->_views) {
        EXPECT_FALSE(v->gameObject()->activeSelf());
    }
    (void)lowLevel;
}

TEST_F(ServicesPage, AListEnabledWhileTheComputerIsUpStillShowsAndOrdersItsViews) {
    auto* second = Service<ListedService>("second", StoreServiceType::Instant, 10, 0, 2);
    auto* first = Service<ListedService>("first", StoreServiceType::Instant, 10, 0, 1);
    StartGame();
    // Disabled before the page is shown, so the list misses that event.
    servicesView->SetEnabled(false);
    ShowPage();
    EXPECT_FALSE(ViewOf(first)->gameObject()->activeSelf()) << "a disabled list does not hear the show";
    // The event is gone by now, so enabling has to look at whether the container is visible. No
    // frame passes before the checks: the views must come up and be sorted within this call.
    servicesView->SetEnabled(true);
    EXPECT_TRUE(ViewOf(first)->gameObject()->activeSelf());
    EXPECT_TRUE(ViewOf(second)->gameObject()->activeSelf());
    EXPECT_EQ(ListedOrder(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ServicesPage, ViewsLeaveTheirServicesListWhenTheyAreDestroyed) {
    auto* chore = Service<ListedService>("chore", StoreServiceType::Instant, 10);
    StartGame();
    ASSERT_EQ(chore->Views.size(), 1u);
    StoreServiceView* first = ViewOf(chore);
    EXPECT_EQ(chore->Views[0], first);

    // Filling the list again replaces the views. The two frames after it let the old ones really
    // go, and each has to take itself off its service's list.
    servicesView->PopulateWithServices({chore});
    Frames(2);
    ASSERT_EQ(chore->Views.size(), 1u) << "the rebuilt list leaves no stale view behind";
    EXPECT_EQ(chore->Views[0], ViewOf(chore));
    EXPECT_NE(ViewOf(chore), first);

    // The service outlives the list, so a view left in Views would be a pointer to a destroyed
    // object.
    engine::Destroy(servicesView->gameObject());
    Frames(2);
    EXPECT_TRUE(chore->Views.empty());
}

TEST_F(ServicesPage, TheComputersManagementPageCarriesTheListAndShowsItWithTheComputer) {
    auto* chore = Service<ListedService>("chore", StoreServiceType::Instant, 10);
    StartGame();
    // A second, complete computer beside the fixture's own list, to check how the shipped template
    // is wired.
    auto* computer = engine::Instantiate(engine::Resources::LoadTemplate("ui/ShopScreen.json"), canvas->transform())
                         ->GetComponent<ShopScreen>();
    ASSERT_NE(computer, nullptr);
    StoreServicesView* list = computer->servicesView.Get();
    ASSERT_NE(list, nullptr);
    // The list follows the showing and hiding of this container, so it has to be the computer's
    // own view.
    EXPECT_EQ(list->_uiContainer.Get(), computer->View());
    ASSERT_NE(list->_content.Get(), nullptr);
    ASSERT_NE(list->_serviceViewPrefab, nullptr);
    EXPECT_TRUE(list->orderByAvailableToBuy);

    // This computer was created after the world build, so its list is filled by hand.
    computer->InitServices({chore});
    ASSERT_EQ(list->_views.size(), 1u);
    StoreServiceView* view = list->_views[0].Get();
    EXPECT_FALSE(view->gameObject()->activeSelf());
    // The names carry the service's name; the other tests find the buttons to tap by them.
    EXPECT_EQ(view->gameObject()->name, "ServiceEntry_chore");
    EXPECT_EQ(view->_purchaser->name, "BuyService_chore");
    EXPECT_EQ(view->_contextActionButton->name, "ServiceAction_chore");
    computer->Show();
    Frames(10);
    EXPECT_TRUE(view->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(view->_priceText), "$10");
    computer->Hide();
    Frames(10);
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

// ---- Time left ------------------------------------------------------------------------------------

TEST_F(ServicesPage, ATimeBasedServiceCountsDownWhileShownAndReturnsToItsPriceWhenItExpires) {
    auto* cashier = Service<CountedHire>("cashier", 100);
    StartGame();
    // Hired for one day straight through the manager, without the hiring screen and without a
    // charge to account for.
    ASSERT_TRUE(manager->RunService(cashier, RunWorkerServiceContext{1}));
    ShowPage();
    StoreServiceView* view = ViewOf(cashier);
    ASSERT_TRUE(view->ShowsRemainingTime());
    EXPECT_TRUE(Shown(view->_serviceStatusText));
    EXPECT_FALSE(Shown(view->_requiredLevelText));
    EXPECT_FALSE(view->_purchaser->activeSelf());
    const std::string first = TextOf(view->_serviceStatusText);
    // A whole day is left, and the text must say so at once instead of waiting for the first
    // periodic refresh.
    EXPECT_EQ(first, StoreServiceView::RemainingTimeString(GameTimeSpan(1, 0.0f).ToLocalizedString()))
        << "shown the moment the page opens";

    GameSeconds(7200.0f);
    // The text is renewed only every so many frames; one frame more than that makes sure a refresh
    // has happened.
    Frames(StoreServiceView::RemainingTimeRefreshFrames + 1);
    const std::string later = TextOf(view->_serviceStatusText);
    EXPECT_NE(later, first) << "two hours later the text counts down";
    EXPECT_EQ(later, RemainingNow(cashier));

    // Closing the computer stops the routine; opening it again starts it.
    HidePage();
    EXPECT_FALSE(view->ShowsRemainingTime());
    ShowPage();
    EXPECT_TRUE(view->ShowsRemainingTime());

    // The next morning the hire runs out at the time it was bought.
    clock->HandleNextDay();
    ASSERT_TRUE(world->StepUntil([&] { return cashier->stops == 1; }, 100000, kFrame));
    // One frame for the view to follow the end of the hire.
    Frames(1);
    EXPECT_FALSE(view->ShowsRemainingTime());
    EXPECT_TRUE(view->_purchaser->activeSelf());
    EXPECT_TRUE(Shown(view->_priceText));
    EXPECT_EQ(TextOf(view->_priceText), "$100");
    EXPECT_TRUE(Shown(view->_requiredLevelText));
    EXPECT_FALSE(Shown(view->_serviceStatusText));
    EXPECT_FALSE(Shown(view->_ownedText));
}

// ---- Buying -------------------------------------------------------------------------------------------

struct BuyCase {
    const char* name;
    StoreServiceType type;
    PriceType priceType;
    // Compared with a store level of 1: a requirement of 1 is met, one of 2 is not.
    int requiredLevel;
    float dollars;
    int premium;
    bool bought;
};

class ServicesBuy : public ServicesPage, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ServicesBuy, OnlyARunThatWillBeAcceptedIsChargedAndReported) {
    const BuyCase& c = GetParam();
    auto* service = Service<ListedService>("offer", c.type, 50, c.requiredLevel);
    service->PriceType = c.priceType;
    StartGame();
    SetStoreLevel(1);
    SetDollars(c.dollars);
    SetPremium(c.premium);
    ShowPage();
    // Taken after all the set-up, so a higher index later can come only from the purchase.
    const int savesBefore = DataSaver::GetLastSaveIndex();

    // Drops whatever played before, so that the clip read next belongs to this tap.
    ForgetClip();
    ASSERT_TRUE(TapWidget("BuyService_offer"));
    EXPECT_EQ(PlayingClip(), static_cast<int>(c.bought ? UIClipType::CLICK : UIClipType::WRONG));
    EXPECT_EQ(service->starts, c.bought ? 1 : 0);
    EXPECT_EQ(service->unlocks, c.bought ? 1 : 0);
    EXPECT_EQ(bought, c.bought ? std::vector<std::string>{"offer"} : std::vector<std::string>{});
    const bool money = c.priceType == PriceType::Money;
    // The price of 50 comes out of the one currency the service names: 80 dollars become 30, and
    // 60 premium become 10. The other balance must not move.
    EXPECT_FLOAT_EQ(saver->GetDollars(), c.bought && money ? c.dollars - 50.0f : c.dollars);
    EXPECT_EQ(saver->GetPremium(), c.bought && !money ? c.premium - 50 : c.premium);
    if (c.bought) {
        // The payment reached the slot file with the run.
        EXPECT_FLOAT_EQ(SavedDollars(), saver->GetDollars());
    } else {
        EXPECT_EQ(DataSaver::GetLastSaveIndex(), savesBefore) << "a refused purchase writes nothing";
    }
    // An instant service is over as soon as it has run, so its buy control stays; a permanent one
    // keeps running and loses it.
    const bool owns = c.bought && c.type == StoreServiceType::Permanent;
    EXPECT_EQ(manager->IsServiceActive(service), owns);
    EXPECT_EQ(ViewOf(service)->_purchaser->activeSelf(), !owns);
}

// The accepted cases touch the limits: level 1 where 1 is needed, 50 dollars for a price of 50.
// The refused ones miss by one: level 2, 49 dollars, 49 premium despite 500 dollars. The last two
// would be paid for with ease and are refused for missing days and for a price type outside the
// known ones. The case names become test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    ServicesPage, ServicesBuy,
    ::testing::Values(BuyCase{"AnInstantOne", StoreServiceType::Instant, PriceType::Money, 1, 80.0f, 0, true},
                      BuyCase{"APermanentOne", StoreServiceType::Permanent, PriceType::Money, 0, 50.0f, 0, true},
                      BuyCase{"WithPremium", StoreServiceType::Instant, PriceType::Premium, 0, 0.0f, 60, true},
                      BuyCase{"AboveTheStoreLevel", StoreServiceType::Instant, PriceType::Money, 2, 500.0f, 0, false},
                      BuyCase{"WithTooLittleMoney", StoreServiceType::Instant, PriceType::Money, 0, 49.0f, 0, false},
                      BuyCase{"WithTooLittlePremium", StoreServiceType::Instant, PriceType::Premium, 0, 500.0f, 49, false},
                      BuyCase{"TimedWithoutDays", StoreServiceType::TimeBasedService, PriceType::Money, 0, 500.0f, 0, false},
                      BuyCase{"InAnUnknownCurrency", StoreServiceType::Instant, static_cast<PriceType>(7), 0, 500.0f, 500,
                              false}),
    [](const ::testing::TestParamInfo<BuyCase>& info) { return std::string(info.param.name); });

TEST_F(ServicesPage, ARunningServiceIsNotBoughtAgainAndAnUnboundViewOnlyLogs) {
    auto* faster = Service<ListedService>("faster", StoreServiceType::Permanent, 50);
    StartGame();
    SetDollars(500.0f);
    ShowPage();
    ASSERT_TRUE(TapWidget("BuyService_faster"));
    ASSERT_TRUE(manager->IsServiceActive(faster));
    ForgetClip();
    // Called directly, because the buy control of a running service is hidden and cannot be
    // tapped. The balance stays at 450, the 500 less the first payment.
    ViewOf(faster)->Buy();
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::WRONG));
    EXPECT_FLOAT_EQ(saver->GetDollars(), 450.0f);
    EXPECT_EQ(faster->starts, 1);

    engine::LogCapture log;
    // A bare copy of the prefab that is never given a service.
    StoreServiceView* unbound = engine::Instantiate(servicesView->_serviceViewPrefab, canvas->transform())
                                    ->GetComponent<StoreServiceView>();
    unbound->Buy();
    unbound->HandleContextAction();
    // The two messages differ only in one capital letter, and each must appear once, so the
    // wording cannot be made alike without changing this check.
    EXPECT_EQ(log.Count("Store Service is not set"), 1);
    EXPECT_EQ(log.Count("Store service is not set"), 1);
}

TEST_F(ServicesPage, TheExtraActionShowsWhileItsServiceIsActive) {
    CountingAction action;
    action.ActionKey = "UI_SPEED_UP";
    auto* faster = Service<ListedService>("faster", StoreServiceType::Permanent, 50);
    // Set before the game starts and given by address, so the action has to live as long as the
    // service may call it.
    faster->ContextAction = &action;
    auto* plain = Service<ListedService>("plain", StoreServiceType::Permanent, 50);
    StartGame();
    SetDollars(500.0f);
    ShowPage();
    StoreServiceView* view = ViewOf(faster);
    // Having an action is not enough: the button stays hidden until the service runs.
    EXPECT_FALSE(view->_contextActionButton->activeSelf());
    EXPECT_FALSE(ViewOf(plain)->_contextActionButton->activeSelf());
    ASSERT_TRUE(TapWidget("BuyService_faster"));
    ASSERT_TRUE(view->_contextActionButton->activeSelf());
    EXPECT_EQ(TextOf(view->_contextActionButtonText), LocalizationManager::GetLocalizedString("UI_SPEED_UP"));
    ASSERT_TRUE(TapWidget("ServiceAction_faster"));
    EXPECT_EQ(action.handled, 1);

    engine::LogCapture log;
    // This service has no action and its button is hidden, so the handler is called directly; it
    // must log and do nothing more.
    ViewOf(plain)->HandleContextAction();
    EXPECT_EQ(log.Count("Store service doesn't support context action"), 1);
}

// ---- Hiring from the list --------------------------------------------------------------------------

TEST_F(ServicesPage, AWorkerServiceOpensTheHiringScreenCancellingChangesNothingAndAHireIsReportedOnce) {
    auto* cashier = Service<CountedHire>("cashier", 100);
    StartGame();
    SetDollars(1000.0f);
    SetPremium(20);
    ShowPage();

    ForgetClip();
    ASSERT_TRUE(TapWidget("BuyService_cashier"));
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::CLICK));
    // For a worker service the buy button charges nothing yet; it hands over to the hiring screen,
    // where the number of days is chosen.
    ASSERT_TRUE(hiring->IsVisible());
    EXPECT_EQ(hiring->workerService, cashier);
    EXPECT_EQ(TextOf(hiring->workerTypeLabel), LocalizationManager::GetLocalizedString("NAME_cashier"));
    // Cancelling must leave no trace: money, premium, counters, the purchase list and the buy
    // control are all as before.
    ASSERT_TRUE(TapWidget("HireRejectButton"));
    Frames(10);
    EXPECT_FALSE(hiring->IsVisible());
    EXPECT_FLOAT_EQ(saver->GetDollars(), 1000.0f);
    EXPECT_EQ(saver->GetPremium(), 20);
    EXPECT_EQ(cashier->starts, 0);
    EXPECT_TRUE(bought.empty());
    EXPECT_FALSE(manager->IsServiceActive(cashier));
    EXPECT_TRUE(ViewOf(cashier)->_purchaser->activeSelf());

    ASSERT_TRUE(TapWidget("BuyService_cashier"));
    // Raises the hire from one day to two: 200 less 5 % is 190, which leaves 810 of the 1000.
    ASSERT_TRUE(TapWidget("HirePlusButton"));
    ASSERT_TRUE(TapWidget("HireConfirmButton"));
    Frames(10);
    EXPECT_FALSE(hiring->IsVisible());
    EXPECT_FLOAT_EQ(saver->GetDollars(), 810.0f) << "two days at 100 less 5 %";
    EXPECT_EQ(saver->GetPremium(), 15);
    EXPECT_EQ(cashier->starts, 1);
    // One entry, although the buy button was tapped twice: the cancelled attempt is not reported.
    EXPECT_EQ(bought, std::vector<std::string>{"cashier"});
    EXPECT_TRUE(ViewOf(cashier)->ShowsRemainingTime());
    EXPECT_FALSE(ViewOf(cashier)->_purchaser->activeSelf());
}

} // namespace
} // namespace shopfloor::testing
