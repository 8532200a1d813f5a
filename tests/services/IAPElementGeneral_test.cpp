/*
 * Tests the bank rows that give currency or a service for a watched video, first on rows built in
 * code and then on the shop screen loaded from its template. A press ends in the OnRewardedShown
 * event of the advertising component, which the test class collects as pairs of kind and amount.
 * The event arrives while frames run, so each press is followed by frames before the list is read.
 * Advertising has to be started before a press; the test of the texts runs without it.
 */
#include "tests/services/GameWorldFixture.h"

#include <string>
#include <utility>
#include <vector>

#include "core/ui/hud/AnimatedButton.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AdvertisingManager.h"
#include "services/IAPElementGeneral.h"
#include "services/nimbet/AdsManager.h"

namespace shopfloor::testing {
namespace {

using services::AdvertisingManager;
using services::IAPElementCurrency;
using services::IAPElementGeneral;
using services::RewardedType;

// The object of that name anywhere below root, active or not.
engine::GameObject* FindBelow(engine::Transform* root, const std::string& name) {
    // The root itself is compared first, then its children depth first. If two objects share a
    // name, the first in that order is returned.
    if (root->gameObject()->name == name) {
        return root->gameObject();
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (engine::GameObject* found = FindBelow(root->GetChild(i), name)) {
            return found;
        }
    }
    // Null tells the caller that nothing matched, so callers check the result before they use it.
    return nullptr;
}

class BankEntryTest : public GameWorldTest {
protected:
    void StartAds() {
        ads = world->CreateGameObject("Ads")->AddComponent<AdvertisingManager>();
        // Added before InitAds, so no outcome can arrive unheard.
        ads->OnRewardedShown.Add([this](RewardedType type, int amount) { shown.emplace_back(type, amount); });
        ads->InitAds();
        world->StepFrames(5, 0.02f);
        // ASSERT_TRUE needs a function that returns void, so the component is handed over through
        // the ads member. A failure leaves this helper only; the calling test still goes on.
        ASSERT_TRUE(nimbet::AdsManager::Initialized());
    }

    engine::ui::Text* Label(const char* name, engine::GameObject* parent) {
        return engine::ui::CreateUIObject(name, parent->transform())->AddComponent<engine::ui::Text>();
    }

    // A bank row as the computer's bank tab holds it, made inactive and shown at once.
    template <class Entry>
    Entry* MakeEntry(RewardedType type, int amount = 0, bool premium = false) {
        engine::GameObject* canvas = engine::ui::CreateCanvas("Bank");
        // The entry must not wake before its labels and kind are set, so the object stays inactive
        // until the fields below are filled.
        canvas->SetActive(false);
        auto* entry = canvas->AddComponent<Entry>();
        entry->Price = Label("Price", canvas);
        entry->VideoType = type;
        // Compiled for the currency entry only. For a general entry the amount and premium
        // arguments have no effect.
        if constexpr (std::is_same_v<Entry, IAPElementCurrency>) {
            entry->CurrencyAmount = amount;
            entry->HasPremiumCurrency = premium;
            entry->Amount = Label("Amount", canvas);
            entry->videoLabel = Label("Video", canvas);
        }
        canvas->SetActive(true);
        return entry;
    }

    AdvertisingManager* ads = nullptr;
    std::vector<std::pair<RewardedType, int>> shown;
};

TEST_F(BankEntryTest, EntriesShowTheirAmountAndAFreePriceInTheSelectedLanguage) {
    struct Case {
        bool premium;
        int amount;
        const char* amountText;
    };
    // Both rows are made with the same video kind, so the different sprite index follows from the
    // premium flag: 1 with it, 0 without.
    const Case cases[] = {{true, 25, "<sprite index=1> 25"}, {false, 100, "<sprite index=0> 100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amountText);
        auto* entry = MakeEntry<IAPElementCurrency>(RewardedType::ADDITIONAL_DOLLARS_10, c.amount, c.premium);
        world->StepFrames(2, 0.02f);
        EXPECT_EQ(entry->Amount->text, c.amountText);
        EXPECT_EQ(entry->videoLabel->text, "Watch video");
        EXPECT_EQ(entry->Price->text, "FREE");
        EXPECT_EQ(entry->GetAdditionalAmount(), c.amount);
    }

    auto* general = MakeEntry<IAPElementGeneral>(RewardedType::SPEED_UP_DEILIVERY);
    world->StepFrames(2, 0.02f);
    ASSERT_TRUE(engine::Localization::Current().SetSelectedLocale("de"));
    // No frame runs between the change of language and this check, so the text has to be replaced
    // during SetSelectedLocale itself.
    EXPECT_EQ(general->Price->text, "GRATIS") << "the price follows a change of language";
    // A disabled entry no longer listens; enabled again it reads the language anew.
    general->gameObject()->SetActive(false);
    ASSERT_TRUE(engine::Localization::Current().SetSelectedLocale("fr"));
    EXPECT_EQ(general->Price->text, "GRATIS");
    general->gameObject()->SetActive(true);
    EXPECT_EQ(general->Price->text, "GRATUIT");
}

TEST_F(BankEntryTest, APressAsksForAVideoOfTheEntrysKindAndAmount) {
    StartAds();
    auto* premium = MakeEntry<IAPElementCurrency>(RewardedType::ADDITIONAL_PREMIUM_10, 25, true);
    auto* dollars = MakeEntry<IAPElementCurrency>(RewardedType::ADDITIONAL_DOLLARS_10, 100);
    auto* general = MakeEntry<IAPElementGeneral>(RewardedType::SPEED_UP_DEILIVERY);
    using Shown = std::vector<std::pair<RewardedType, int>>;
    // The rows are pressed through a pointer to IAPElementGeneral, so a currency row has to supply
    // its own amount behind that type. The general row was given no amount and asks with 1.
    const std::pair<IAPElementGeneral*, std::pair<RewardedType, int>> cases[] = {
        {premium, {RewardedType::ADDITIONAL_PREMIUM_10, 25}},
        {dollars, {RewardedType::ADDITIONAL_DOLLARS_10, 100}},
        {general, {RewardedType::SPEED_UP_DEILIVERY, 1}},
    };
    for (const auto& [entry, expected] : cases) {
        // Only the outcome of this press may be in the list, since it is compared as a whole.
        shown.clear();
        entry->PerformPurchase();
        world->StepFrames(5, 0.02f);
        EXPECT_EQ(shown, Shown{expected});
    }
}

// The shipped bank tab: its rows, their authored amounts and their buttons.
TEST_F(BankEntryTest, TheComputersBankTabOffersDollarsAndPremiumForVideos) {
    // Needed for the button presses at the end; the texts of the rows alone would not need it.
    StartAds();
    engine::GameObject* canvas = engine::ui::CreateCanvas("Computer");
    engine::Template* screen = engine::Resources::LoadTemplate("ui/ShopScreen.json");
    ASSERT_NE(screen, nullptr);
    engine::GameObject* computer = engine::Instantiate(screen, canvas->transform());
    engine::GameObject* page = FindBelow(computer->transform(), "BankPage");
    ASSERT_NE(page, nullptr);
    // The bank tab opened: the page and everything above it shown (the screen hides itself when
    // it starts, so once more after that).
    auto openBank = [&] {
        // An object shows only if its parents are active too, so the walk goes from the page up to
        // the root, where parent() gives null.
        for (engine::Transform* t = page->transform(); t; t = t->parent()) {
            t->gameObject()->SetActive(true);
        }
    };
    openBank();
    // Gives the screen the frames in which it starts and hides itself. A single openBank before
    // them would be undone.
    world->StepFrames(2, 0.02f);
    openBank();

    struct Row {
        const char* name;
        RewardedType type;
        int amount;
        const char* amountText;
    };
    const Row rows[] = {
        {"BankDollars100", RewardedType::ADDITIONAL_DOLLARS_10, 100, "<sprite index=0> 100"},
        {"BankPremium10", RewardedType::ADDITIONAL_PREMIUM_10, 10, "<sprite index=1> 10"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::GameObject* go = FindBelow(computer->transform(), row.name);
        ASSERT_NE(go, nullptr);
        auto* entry = go->GetComponent<IAPElementCurrency>();
        ASSERT_NE(entry, nullptr);
        // The template fills these references, so a broken one is caught here and not by the
        // dereference below.
        ASSERT_NE(entry->Amount.Get(), nullptr);
        ASSERT_NE(entry->Price.Get(), nullptr);
        EXPECT_EQ(entry->Amount->text, row.amountText);
        EXPECT_EQ(entry->Price->text, "FREE");
        EXPECT_EQ(entry->videoLabel->text, "Watch video");

        shown.clear();
        // The button is a separate object named after its row, such as BankDollars100Button.
        // FindBelow compares whole names, so the search for the row cannot return the button
        // instead.
        engine::GameObject* buttonObject = FindBelow(computer->transform(), std::string(row.name) + "Button");
        ASSERT_NE(buttonObject, nullptr);
        auto* button = buttonObject->GetComponent<AnimatedButton>();
        ASSERT_NE(button, nullptr);
        // The button clicks once its press animation has played.
        button->Press();
        // 60 frames of 0.02 s make 1.2 s, enough for the press animation, the click after it and
        // the outcome of the video.
        world->StepFrames(60, 0.02f);
        // Comparing the whole list also shows that one press asks for one video.
        EXPECT_EQ(shown, (std::vector<std::pair<RewardedType, int>>{{row.type, row.amount}}));
    }
}

} // namespace
} // namespace shopfloor::testing
