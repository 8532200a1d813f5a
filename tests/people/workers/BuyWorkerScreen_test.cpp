/*
 * Taps through the hiring screen and follows a hire from the choice of days to the payment, the
 * save and the callbacks. StartWith has to come before Open, because it creates the cashier
 * service and starts the game. Cancels, hires and closes are counted separately, which tells a
 * rejected offer, a failed payment and a screen hidden by someone else apart. The day count sets
 * the price, the discount and the premium part, and confirming either charges everything in one
 * save or changes nothing. The last test covers the separate lay-off dialog.
 */
#include "people/workers/BuyWorkerScreen.h"

#include "core/LocalizationManager.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "engine/core/Log.h"
#include "tests/store/computer/ServicesViewFixture.h"

namespace shopfloor::testing {
namespace {

// The shipped hiring screen over the computer's world, opened as a candidate or the services list
// opens it: the callbacks count, and every close is counted through Closed.
class HiringScreen : public ServicesViewTest {
public:
    void Open(WorkerService* service) {
        hiring->Show(service, [this] { ++cancels; }, [this] { ++hires; });
        Frames(10);
    }
    // Call it once per test: a second call would add another Closed listener, and each close would
    // then count twice. The price type is set before the game starts, so nothing that starts with
    // it sees the default.
    void StartWith(int dailyPrice, PriceType priceType = PriceType::Money) {
        cashier = Service<CountedHire>("cashier", dailyPrice);
        cashier->PriceType = priceType;
        StartGame();
        hiring->Closed.Add([this] { ++closes; });
    }
    void Press(const char* button, int times = 1) {
        for (int i = 0; i < times; ++i) {
            // A fatal assertion in a helper returns from the helper only. A failed tap ends the
            // remaining presses, but the calling test carries on. With `times` at 0 nothing is
            // pressed.
            ASSERT_TRUE(TapWidget(button)) << button;
        }
    }
    std::string Label() const { return TextOf(hiring->toPayLabel); }
    // The label with its "{discount}" word in the game's language.
    static std::string Localized(std::string label) {
        const std::string word = "{discount}";
        // A label without the word comes back unchanged, so cases with and without a discount can
        // share this call.
        if (const size_t at = label.find(word); at != std::string::npos) {
            label.replace(at, word.size(), LocalizationManager::GetLocalizedString("UI_DISCOUNT"));
        }
        return label;
    }
    static std::optional<engine::SaveDatabase> Slot() { return LastSlot(); }

    CountedHire* cashier = nullptr;
    int cancels = 0;
    int hires = 0;
    int closes = 0;
};

// ---- The price label ---------------------------------------------------------------------------------

struct LabelCase {
    const char* name;
    int dailyPrice;
    PriceType priceType;
    // The screen opens at one day, so the days hired are this number plus one.
    int plusPresses;
    std::string label;
    // What is charged after the discount, in the currency of the price type. The premium part
    // comes on top of it.
    int toPayBase;
    int premium;
    // The amount taken off, not a percentage: three days at 100 are 300, split into 270 to pay and
    // 30 saved.
    int discount;
};

class HiringLabel : public HiringScreen, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(HiringLabel, ShowsThePriceTheDiscountAndThePremiumPartItCharges) {
    const LabelCase& c = GetParam();
    StartWith(c.dailyPrice, c.priceType);
    Open(cashier);
    Press("HirePlusButton", c.plusPresses);
    EXPECT_EQ(hiring->days, 1 + c.plusPresses);
    EXPECT_EQ(TextOf(hiring->daysLabel),
              LocalizationManager::GetLocalizedString("UI_DAYS") + ":" + std::to_string(1 + c.plusPresses));
    EXPECT_EQ(hiring->toPayBase, c.toPayBase);
    EXPECT_EQ(hiring->toPayPremiumValue, c.premium);
    EXPECT_EQ(hiring->discount, c.discount);
    EXPECT_EQ(Label(), Localized(c.label));
}

// The figures fit 5 percent off and 5 premium for each day after the first. Seven days at 95 are
// 665, and 30 percent off gives 465.5, where the precision of the arithmetic decides between 465
// and 466. Two days at 1 give 1.9, which rounds back to 2 and leaves no discount to show.
INSTANTIATE_TEST_SUITE_P(
    HiringScreen, HiringLabel,
    ::testing::Values(
        LabelCase{"OneDay", 100, PriceType::Money, 0, "100 <sprite=0>", 100, 0, 0},
        LabelCase{"OneDayForPremium", 40, PriceType::Premium, 0, "40 <sprite=1>", 40, 0, 0},
        LabelCase{"ThreeDays", 100, PriceType::Money, 2,
                  "270<sprite=0> 10<sprite=1> <size=70%>({discount}: 30 <sprite=0>)", 270, 10, 30},
        LabelCase{"SevenDaysInSinglePrecision", 95, PriceType::Money, 6,
                  "466<sprite=0> 30<sprite=1> <size=70%>({discount}: 199 <sprite=0>)", 466, 30, 199},
        // Rounding leaves no discount, yet the extra day's premium is charged: it is shown.
        LabelCase{"AVeryLowPrice", 1, PriceType::Money, 1, "2<sprite=0> 5<sprite=1> ", 2, 5, 0}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST_F(HiringScreen, TheDaysStayWithinOneAndSevenAndEachPressClicks) {
    StartWith(100);
    Open(cashier);
    // Clears the clip noted so far, so the one read after the press must come from that press. At
    // the one-day limit the button still has to click.
    ForgetClip();
    Press("HireMinusButton");
    EXPECT_EQ(hiring->days, 1);
    EXPECT_EQ(Label(), "100 <sprite=0>");
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::CLICK));
    // Six presses reach seven days; the other two check that the limit holds when pressing goes
    // on.
    Press("HirePlusButton", 8);
    EXPECT_EQ(hiring->days, 7);
    const std::string seven = Label();
    ForgetClip();
    Press("HirePlusButton");
    EXPECT_EQ(hiring->days, 7);
    EXPECT_EQ(Label(), seven);
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::CLICK));
    // A new Show starts from one day again.
    Press("HireRejectButton");
    Open(cashier);
    EXPECT_EQ(hiring->days, 1);
    EXPECT_EQ(Label(), "100 <sprite=0>");
}

// ---- Paying -----------------------------------------------------------------------------------------

TEST_F(HiringScreen, AHireWritesItsPaymentAndItsRecordInOneSave) {
    StartWith(100);
    // Three days cost 270 dollars and 10 premium, so these balances must end at 730 and 10.
    SetDollars(1000.0f);
    SetPremium(20);
    Open(cashier);
    Press("HirePlusButton", 2);
    const int savesBefore = DataSaver::GetLastSaveIndex();
    const GameTimeSpan hiredAt = clock->Now();
    ForgetClip();
    Press("HireConfirmButton");
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::CLICK));
    EXPECT_EQ(hires, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(cashier->starts, 1);
    EXPECT_EQ(started, std::vector<std::string>{"cashier"});
    EXPECT_FLOAT_EQ(saver->GetDollars(), 730.0f);
    EXPECT_EQ(saver->GetPremium(), 10);
    // Save slots wrap around at four, so the slot after 3 is 0. A payment and a record saved
    // separately would move the index by two.
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), (savesBefore + 1) % 4) << "one save for the payment and the record";

    // Reads the values back from the slot just written, because the balances checked above live in
    // memory and would look right even if they had not been saved.
    const auto db = Slot();
    ASSERT_TRUE(db.has_value());
    EXPECT_FLOAT_EQ(*db->Get<float>("PlayerData", "Player", "Dollars"), 730.0f);
    EXPECT_EQ(*db->Get<int32_t>("PlayerData", "Player", "Premium"), 10);
    ASSERT_NE(db->Get<int32_t>("StoreServices", "StoreServices", "ActiveStoreServicesNumber"), nullptr);
    EXPECT_EQ(*db->Get<int32_t>("StoreServices", "StoreServices", "ActiveStoreServicesNumber"), 1);
    const auto* values = db->Values("StoreServices", "ActiveStoreServicesList");
    ASSERT_TRUE(values && values->size() == 1u);
    const auto* record = std::get_if<engine::SaveRecord>(&(*values)[0].value);
    ASSERT_NE(record, nullptr);
    const auto saved = engine::FromRecordOrDefault<ActiveStoreServiceDatabox>(*record);
    EXPECT_EQ(saved.ServiceID, "cashier");
    // Three days were bought, so the service ends three days after the day noted before the press.
    EXPECT_EQ(saved.End.Day, hiredAt.Day + 3);

    // The hire callback is forgotten after use.
    EXPECT_FALSE(static_cast<bool>(hiring->onHireWorker));
}

struct RefusalCase {
    const char* name;
    PriceType priceType;
    int plusPresses;
    float dollars;
    int premium;
};

class HiringRefusal : public HiringScreen, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HiringRefusal, TooLittleMoneyOrPremiumSpendsNothingAndCancels) {
    const RefusalCase& c = GetParam();
    StartWith(100, c.priceType);
    SetDollars(c.dollars);
    SetPremium(c.premium);
    Open(cashier);
    Press("HirePlusButton", c.plusPresses);
    const int savesBefore = DataSaver::GetLastSaveIndex();
    ForgetClip();
    Press("HireConfirmButton");
    Frames(10);
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::WRONG));
    EXPECT_FALSE(hiring->IsVisible());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(hires, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(cashier->starts, 0);
    EXPECT_FLOAT_EQ(saver->GetDollars(), c.dollars);
    EXPECT_EQ(saver->GetPremium(), c.premium);
    // An unchanged index means that the refusal wrote no save.
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), savesBefore);
}

// Each case is one unit short, which pins the comparison at its limit: 4 premium against 5, 99
// dollars against 100, and 194 premium against 195.
INSTANTIATE_TEST_SUITE_P(
    HiringScreen, HiringRefusal,
    ::testing::Values(RefusalCase{"EnoughDollarsTooLittlePremium", PriceType::Money, 1, 1000.0f, 4},
                      RefusalCase{"TooLittleDollars", PriceType::Money, 0, 99.0f, 100},
                      // Premium-priced: the price and the premium part come from one purse (190 + 5).
                      RefusalCase{"PremiumShortOfThePremiumPart", PriceType::Premium, 1, 1000.0f, 194}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(HiringScreen, AServiceStartedWhileTheScreenIsOpenClosesItWithoutSpending) {
    StartWith(100);
    SetDollars(1000.0f);
    SetPremium(20);
    Open(cashier);
    Press("HirePlusButton");
    // Hired elsewhere meanwhile (another candidate of the same job).
    ASSERT_TRUE(manager->RunService(cashier, RunWorkerServiceContext{1}));
    Frames(10);
    EXPECT_FALSE(hiring->IsVisible());
    EXPECT_EQ(cancels, 1) << "the caller's cancel undoes its input lock";
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(hires, 0);
    // A tap that lands on the closing screen hires nothing.
    hiring->OnHireClick();
    EXPECT_EQ(hires, 0);
    EXPECT_FLOAT_EQ(saver->GetDollars(), 1000.0f);
    EXPECT_EQ(saver->GetPremium(), 20);
    EXPECT_EQ(cashier->starts, 1);
}

TEST_F(HiringScreen, ClosedIsRaisedOnEveryCloseAndOnlyOnce) {
    StartWith(100);
    SetDollars(1000.0f);
    Open(cashier);
    Press("HireRejectButton");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(cancels, 1);

    // Hidden by someone else (a candidate going home): closed, and no callback of the screen's.
    Open(cashier);
    hiring->Hide();
    EXPECT_EQ(closes, 2);
    hiring->Hide();
    EXPECT_EQ(closes, 2) << "a hidden screen does not close twice";
    Open(cashier);
    hiring->HideInstant();
    EXPECT_EQ(closes, 3);
    // Still 1 from the reject button: neither Hide nor HideInstant runs the cancel callback, so
    // whoever hides the screen has to do its own tidying up.
    EXPECT_EQ(cancels, 1);

    Open(cashier);
    // One day has no premium part, so the dollars set above are enough although no premium was
    // given.
    Press("HireConfirmButton");
    EXPECT_EQ(closes, 4);
    EXPECT_EQ(hires, 1);
}

// ---- The lay-off question ---------------------------------------------------------------------------

TEST_F(HiringScreen, TheLayOffDialogKeepsItsAuthoredQuestionAndRunsTheChosenAnswer) {
    StartWith(100);
    auto* dialog = engine::Instantiate(engine::Resources::LoadTemplate("ui/LayoffWorkerScreen.json"), canvas->transform())
                       ->GetComponent<AcceptOrRejectGenericDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(Widget("LayoffWorkerScreen"), nullptr);
    // Read before the dialog is shown, so it holds the authored text that an empty message must
    // not overwrite.
    const std::string question = Widget("LayoffWorkerMessage")->GetComponent<engine::ui::Text>()->text;
    ASSERT_FALSE(question.empty());
    int accepted = 0;
    int rejected = 0;
    // As a working worker asks: no message, both buttons, default captions.
    dialog->context = {};
    dialog->context.OnAccept = [&] { ++accepted; };
    dialog->context.OnReject = [&] { ++rejected; };
    dialog->Show();
    Frames(10);
    EXPECT_EQ(Widget("LayoffWorkerMessage")->GetComponent<engine::ui::Text>()->text, question);
    Press("LayoffRejectButton");
    EXPECT_EQ(rejected, 1);
    // Pressed without another Show, so the accept answer has to work even after a reject.
    Press("LayoffAcceptButton");
    EXPECT_EQ(accepted, 1);
}

} // namespace
} // namespace shopfloor::testing
