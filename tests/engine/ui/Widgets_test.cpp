/*
 * Drives buttons, toggles, tabs and sliders through injected pointer input and through their
 * setters, and checks how canvas groups combine. The screen is 1920x1080, so a widget centred on
 * the canvas is hit at (960, 540), and offsets of the widget and its parents add to that point.
 * Tap injects the input and steps one frame, so its effects can be checked on the next line.
 * Listeners write into local vectors or counters, which show how often and in what order they were
 * called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace uitest {
namespace {

using WidgetsTest = UiFixture;

// A listener removed during a click is already silent in that same click, while one added during
// it is not called until a later click. Hence the first tap gives "first" and "third" only.
TEST_F(WidgetsTest, ButtonListenersAddedOrRemovedDuringAClick) {
    GameObject* canvas = CreateCanvas("Canvas");
    Button* button = Panel("Button", canvas, {0, 0}, {200, 80})->AddComponent<Button>();
    std::vector<std::string> calls;
    // Declared ahead of the listeners because the first one captures it by reference; the real
    // token is known only once the second listener has been added, and it is read at click time.
    Event<>::Token second = 0;
    button->onClick.Add([&] {
        calls.push_back("first");
        button->onClick.Remove(second);
        button->onClick.Add([&] { calls.push_back("added"); });
    });
    second = button->onClick.Add([&] { calls.push_back("second"); });
    button->onClick.Add([&] { calls.push_back("third"); });

    Tap({960, 540});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    // Clear also drops the listener added during the click, so the second tap reaches only the new
    // one.
    button->onClick.Clear();
    button->onClick.Add([&] { calls.push_back("only"); });
    Tap({960, 540});
    EXPECT_EQ(calls, (std::vector<std::string>{"only"}));
}

TEST_F(WidgetsTest, ButtonClicksOnlyWhileInteractable) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* panel = Widget("Panel", canvas, {0, 0}, {400, 400});
    GameObject* go = Panel("Button", panel, {0, 0}, {200, 80});
    Button* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    struct Step {
        const char* what;
        bool interactable, groupInteractable, enabled;
        int expectedClicks;
    };
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    // The last column is a running total, not clicks per row: the three blocked rows stay at 1 and
    // the last row brings it to 2.
    const Step steps[] = {
        {"interactable", true, true, true, 1},
        {"not interactable", false, true, true, 1},
        {"group not interactable", true, false, true, 1},
        {"button disabled", true, true, false, 1},
        {"interactable again", true, true, true, 2},
    };
    for (const Step& s : steps) {
        button->interactable = s.interactable;
        group->interactable = s.groupInteractable;
        button->SetEnabled(s.enabled);
        // The enabled flag is left out on purpose: a disabled button still reports itself
        // interactable, yet the tap does not click it.
        EXPECT_EQ(button->IsInteractable(), s.interactable && s.groupInteractable) << s.what;
        Tap({960, 540});
        EXPECT_EQ(clicks, s.expectedClicks) << s.what;
    }
}

TEST_F(WidgetsTest, NestedCanvasGroupsMultiplyAlphaAndCombineFlags) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* outer = Widget("Outer", canvas, {0, 0}, {100, 100});
    GameObject* inner = Widget("Inner", outer, {0, 0}, {100, 100});
    Image* image = inner->AddComponent<Image>();
    image->color.a = 0.5f;
    CanvasGroup* a = outer->AddComponent<CanvasGroup>();
    CanvasGroup* b = inner->AddComponent<CanvasGroup>();
    a->alpha = 0.5f;
    b->alpha = 0.4f;
    // Group alphas multiply down the tree, 0.5 * 0.4 = 0.2, and the image's own 0.5 then halves
    // that to 0.1.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(inner), 0.2f);
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.1f);
    // The inner group now cuts off everything above it, so only its own 0.4 counts.
    b->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(inner), 0.4f);
    b->ignoreParentGroups = false;
    a->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(inner), 0.4f) << "a disabled group does nothing";
}

TEST_F(WidgetsTest, ToggleSetWithAndWithoutNotification) {
    GameObject* canvas = CreateCanvas("Canvas");
    Toggle* toggle = Panel("Toggle", canvas, {0, 0}, {100, 100})->AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle->onValueChanged.Add([&](bool v) { heard.push_back(v); });

    // The first call is heard as true, and the silent reset to off leaves no entry. The two taps
    // then add true and false, which makes three entries in all.
    toggle->SetIsOn(true);
    toggle->SetIsOn(true); // unchanged: no notification
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn);
    Tap({960, 540});
    EXPECT_TRUE(toggle->isOn);
    Tap({960, 540});
    EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneOn) {
    GameObject* canvas = CreateCanvas("Canvas");
    ToggleGroup* group = Widget("Group", canvas, {0, 0}, {600, 100})->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        // The group is centred, so the toggles sit at screen x 760, 960 and 1160. Each is 100
        // wide, so a tap at one centre cannot touch a neighbour.
        Toggle* t = Panel("T" + std::to_string(i), group->gameObject(), {-200.0f + 200.0f * i, 0}, {100, 100})
                        ->AddComponent<Toggle>();
        t->group = group;
        t->onValueChanged.Add([&heard, i](bool v) { heard.push_back(std::to_string(i) + (v ? "+" : "-")); });
        toggles.push_back(t);
    }
    EXPECT_EQ(group->Toggles(), toggles);
    toggles[0]->SetIsOn(true);
    Tap({960, 540}); // toggle 1
    // Turning one toggle on turns the previous one off, and the one going off is heard first: "0-"
    // comes before "1+".
    EXPECT_EQ(group->ActiveToggle(), toggles[1]);
    EXPECT_FALSE(toggles[0]->isOn);
    Tap({960, 540}); // clicking the one that is on keeps it on
    EXPECT_TRUE(toggles[1]->isOn);
    EXPECT_TRUE(group->SetOn(2));
    // With three toggles the valid indices are 0 to 2. An index past the end returns false and
    // notifies nobody.
    EXPECT_FALSE(group->SetOn(3));
    EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "1+", "1-", "2+"}));

    group->allowSwitchOff = true;
    // Toggle 2 is on and sits at 960 + 200. With switching off allowed, tapping it leaves the
    // group with none on.
    Tap({1160, 540});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(WidgetsTest, TabsShowThePageOfTheSelectedTab) {
    GameObject* canvas = CreateCanvas("Canvas");
    ToggleGroup* tabs = Widget("Tabs", canvas, {0, 400}, {600, 100})->AddComponent<ToggleGroup>();
    std::vector<TabButton*> buttons;
    std::vector<GameObject*> pages;
    int clicks = 0;
    for (int i = 0; i < 3; ++i) {
        GameObject* page = Widget("Page" + std::to_string(i), canvas, {0, 0}, {600, 600});
        TabButton* tab = Panel("Tab" + std::to_string(i), tabs->gameObject(), {-200.0f + 200.0f * i, 0}, {100, 100})
                             ->AddComponent<TabButton>();
        tab->group = tabs;
        tab->page = page;
        tab->onClick.Add([&] { ++clicks; });
        // Set silently, so the pages do not follow yet; they are brought in line in the frame
        // stepped after the loop.
        tab->SetIsOnWithoutNotify(i == 0);
        buttons.push_back(tab);
        pages.push_back(page);
    }
    world.Step(0.02f); // each page follows its tab once the tab starts
    EXPECT_TRUE(pages[0]->activeSelf());
    EXPECT_FALSE(pages[1]->activeSelf());

    // The tab row lies 400 above the centre and this tab 200 to the right: (960 + 200, 540 + 400).
    Tap({1160, 940}); // the third tab
    EXPECT_FALSE(pages[0]->activeSelf());
    EXPECT_TRUE(pages[2]->activeSelf());
    Tap({1160, 940}); // selected again: still selected, and the click is heard
    EXPECT_TRUE(buttons[2]->isOn);
    EXPECT_EQ(clicks, 2);

    // No tap here: choosing by index swaps the pages just as a click does.
    tabs->SetOn(1); // as if the player had chosen it
    EXPECT_TRUE(pages[1]->activeSelf());
    EXPECT_FALSE(pages[2]->activeSelf());
    // Hidden tabs stay members of the group, in scene order.
    buttons[0]->gameObject()->SetActive(false);
    EXPECT_EQ(tabs->Toggles().size(), 3u);
}

TEST_F(WidgetsTest, SliderClampsAndRoundsToWholeNumbers) {
    GameObject* canvas = CreateCanvas("Canvas");
    Slider* slider = Panel("Slider", canvas, {0, 0}, {1000, 40})->AddComponent<Slider>();
    std::vector<float> heard;
    slider->onValueChanged.Add([&](float v) { heard.push_back(v); });
    // The value starts below 1, so this lifts it to 1 and notifies once.
    slider->SetMinValue(1.0f);
    slider->SetMaxValue(99.0f);
    EXPECT_EQ(slider->value, 1.0f) << "raising the minimum moved the value";

    struct Case {
        bool whole;
        float in, expected;
    };
    // Halves round to the even neighbour: 12.5 gives 12 but 13.5 gives 14. The range still holds
    // for whole numbers, so 0.2 ends at 1 and not at 0.
    const Case cases[] = {
        {false, 50.25f, 50.25f}, {false, -5.0f, 1.0f}, {false, 120.0f, 99.0f}, {true, 12.4f, 12.0f},
        {true, 12.5f, 12.0f},    {true, 13.5f, 14.0f}, {true, 0.2f, 1.0f},     {true, 98.7f, 99.0f},
    };
    for (const Case& c : cases) {
        slider->wholeNumbers = c.whole;
        slider->SetValueWithoutNotify(c.in);
        EXPECT_EQ(slider->value, c.expected) << c.in << (c.whole ? " whole" : "");
    }
    // Still only the entry from raising the minimum: none of the silent settings in the table was
    // heard.
    EXPECT_EQ(heard, (std::vector<float>{1.0f}));

    slider->wholeNumbers = false;
    slider->SetValue(30.0f);
    slider->SetValue(99.0f);
    slider->SetValue(99.0f);
    // The second 99 changed nothing and was not heard. Lowering the maximum below the value pulls
    // it down to 50 and is heard, and a value at the maximum has a normalized value of 1.
    slider->SetMaxValue(50.0f);
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 30.0f, 99.0f, 50.0f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);

    // Pressing and dragging along the slider sets the value from the pointer.
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(10.0f);
    // The slider is 1000 wide around x 960, so its left edge is at 460. A press 250 further right
    // is a quarter of the range 0 to 10, which is 2.5.
    Events().InjectPointerDown({460 + 250, 540});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(slider->value, 2.5f);
    // This point is 200 beyond the right edge at 1460. The drag goes on outside the slider, and
    // the value stops at the maximum.
    Events().InjectPointerMove({460 + 1200, 540});
    Events().InjectPointerUp({460 + 1200, 540});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(slider->value, 10.0f);
}

} // namespace
} // namespace uitest
