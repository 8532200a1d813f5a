/*
 * Runs the objectives that wait for a press on a button or tab, from activation to hand-in. A test
 * creates widgets under one screen, lists them in a step or lets the step find them by name,
 * starts a lesson and clicks through the widget's own click handler. It then reads how many steps
 * were handed in, where the pointing hand sits and how many listeners are left on the widgets.
 * Widgets have to be in their wanted state before StartLesson, because the step looks at them when
 * it becomes active.
 */
#include "tests/tutorial/objectives/ObjectiveFixture.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "tutorial/objectives/PressButtonObjective.h"
#include "tutorial/objectives/PressNamedButtonsObjective.h"
#include "tutorial/objectives/PressTabObjective.h"

namespace shopfloor::testing {
namespace {

using namespace shopfloor::tutorial;

class ButtonObjectivesTest : public ObjectiveTest {
protected:
    void SetUp() override {
        ObjectiveTest::SetUp();
        // The hand is created inside the store build, and the screen follows once the store
        // stands.
        BuildObjectiveStore([&] { MakeHand(); });
        screen = engine::ui::CreateCanvas("ShopScreen")->transform();
    }

    engine::ui::Button* MakeButton(const std::string& name, engine::Transform* parent) {
        return engine::ui::CreateUIObject(name, parent)->AddComponent<engine::ui::Button>();
    }
    // A template because a step's tab list takes both TabButton and plain Toggle, which complete
    // it under different conditions.
    template <class T>
    T* MakeTab(const std::string& name) {
        return engine::ui::CreateUIObject(name, screen)->AddComponent<T>();
    }
    // A click on the widget as the event system delivers it.
    template <class T>
    static void Click(T* widget) {
        engine::ui::PointerEventData e;
        e.pointerPress = widget->gameObject();
        // The handler is called directly, so neither a cursor position nor a frame is needed for a
        // click.
        widget->OnPointerClick(e);
    }

    engine::Transform* screen = nullptr;
};

TEST_F(ButtonObjectivesTest, TheHandGoesOnTheFocusedButtonOnlyForAnIndexInsideTheList) {
    engine::ui::Button* order = MakeButton("Order", screen);
    engine::ui::Button* cart = MakeButton("Cart", screen);
    struct Case {
        int index;
        engine::Transform* hand;
    };
    // With two buttons the valid indices are 0 and 1; -1 and 2 lie just outside on either side and
    // must show no hand. The passes share the two buttons, so a listener left over from one pass
    // would show in the next.
    for (const Case& c : {Case{1, cart->transform()}, Case{0, order->transform()}, Case{-1, nullptr}, Case{2, nullptr}}) {
        SCOPED_TRACE(c.index);
        auto* step = Step<PressButtonObjective>("Press");
        step->ButtonsToCheck = {order, cart};
        step->ButtonIndexToFocus = c.index;
        StartLesson({step});
        EXPECT_EQ(HandParent(), c.hand);
        if (c.hand) {
            // The hand keeps the sorting of its surroundings here, unlike on an action button,
            // where the action objective raises it.
            EXPECT_FALSE(lesson->GuiHand->GetComponent<engine::ui::Canvas>()->overrideSorting);
        }

        engine::LogCapture log;
        // The first button is clicked whatever the index: the focus decides where the hand goes,
        // not which button counts.
        Click(order);
        EXPECT_TRUE(log.Contains("Button clicked tutorial"));
        EXPECT_EQ(HandedIn(), 1);
        EXPECT_EQ(HandParent(), nullptr);
        // The step listened to both buttons, so it has to let go of both, including the one that
        // was not clicked.
        EXPECT_EQ(order->onClick.Count(), 0u);
        EXPECT_EQ(cart->onClick.Count(), 0u);
    }
}

TEST_F(ButtonObjectivesTest, NamedButtonsAreTheActiveOnesWhoseNamesBeginSoAtActivation) {
    engine::ui::Button* first = MakeButton("AddToCartButton", screen);
    engine::Transform* row = engine::ui::CreateUIObject("Row", screen)->transform();
    // One level deeper than the first button, so the search has to go below direct children.
    engine::ui::Button* nested = MakeButton("AddToCartButton (1)", row);
    engine::ui::Button* hidden = MakeButton("AddToCartButton (2)", screen);
    hidden->gameObject()->SetActive(false);
    engine::ui::Button* buy = MakeButton("BuyButton", screen);

    auto* step = Step<PressNamedButtonsObjective>("AddToCart");
    // ButtonsName stays at its preset, which has to match the start of the AddToCartButton names.
    step->parent = screen;
    StartLesson({step});
    // The handles are turned into plain pointers so that the list can be compared, order included.
    std::vector<engine::ui::Button*> found;
    for (const auto& button : step->ButtonsToCheck) {
        found.push_back(button.Get());
    }
    EXPECT_EQ(found, (std::vector<engine::ui::Button*>{first, nested}));

    // An active button under the same parent, but with another name: its click must not hand the
    // step in.
    Click(buy);
    // Shown after the activation: not listened to.
    hidden->gameObject()->SetActive(true);
    Click(hidden);
    EXPECT_EQ(HandedIn(), 0);
    Click(nested);
    EXPECT_EQ(HandedIn(), 1);
}

TEST_F(ButtonObjectivesTest, NoButtonToPressIsHandedInOneFrameLater) {
    auto* step = Step<PressNamedButtonsObjective>("AddToCart");
    step->parent = screen;
    step->ButtonsName = "NoSuchButton";
    engine::LogCapture log;
    StartLesson({step});
    // Nothing is handed in during the activation itself; completing there would move the lesson on
    // while the step is still being started.
    EXPECT_EQ(HandedIn(), 0);
    Frames(1);
    EXPECT_EQ(HandedIn(), 1);
    EXPECT_TRUE(log.Contains("no button to press"));
}

TEST_F(ButtonObjectivesTest, ATabClickCompletesAndTheHandGoesOnTheFocusedTab) {
    auto* products = MakeTab<engine::ui::TabButton>("ProductsTab");
    auto* furniture = MakeTab<engine::ui::TabButton>("FurnitureTab");
    // The page shown already: a click on it still counts.
    products->SetIsOn(true);
    auto* step = Step<PressTabObjective>("OpenTab");
    step->TabsToCheck = {products, furniture};
    step->TabIndexToFocus = 1;
    StartLesson({step});
    EXPECT_EQ(HandParent(), furniture->transform());

    engine::LogCapture log;
    // The hand is on the furniture tab, yet a click on the other listed tab completes the step
    // too.
    Click(products);
    EXPECT_TRUE(log.Contains("Tab clicked tutorial"));
    EXPECT_EQ(HandedIn(), 1);
    EXPECT_EQ(HandParent(), nullptr);
    EXPECT_EQ(products->onClick.Count(), 0u);
}

TEST_F(ButtonObjectivesTest, APlainToggleCountsWhenItTurnsOn) {
    auto* toggle = MakeTab<engine::ui::Toggle>("Filter");
    // The toggle begins on, so the first click turns it off and must not count; the second turns
    // it on again and completes the step.
    toggle->SetIsOn(true);
    auto* step = Step<PressTabObjective>("Toggle");
    step->TabsToCheck = {toggle};
    step->TabIndexToFocus = -1;
    StartLesson({step});
    EXPECT_EQ(HandParent(), nullptr);
    Click(toggle);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(HandedIn(), 0);
    Click(toggle);
    EXPECT_EQ(HandedIn(), 1);
    // For a plain toggle the step listens to value changes, not to clicks, so this is the event
    // that has to be free again.
    EXPECT_EQ(toggle->onValueChanged.Count(), 0u);
}

} // namespace
} // namespace shopfloor::testing
