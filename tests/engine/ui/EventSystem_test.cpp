/*
 * Checks how injected pointer input becomes handler calls: which widget under a point is hit,
 * which object up the hierarchy receives each event, and when a press ends as a click or a drag. A
 * test builds widgets around the screen centre at (960, 540), injects pointer actions, lets the
 * world step, and compares a log of "object:event" strings. The receivers reach that log through
 * one file-level pointer, which the fixture sets before each test and clears after it. Since they
 * share the log, its order is the order of dispatch across widgets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"

namespace uitest {
namespace {

// AddComponent<T>() passes no arguments to a receiver, so it finds the running test's log here.
// While this is null, events are dropped without being noted.
std::vector<std::string>* journal = nullptr;

// Notes every pointer event it gets as "<object>:<event>".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void Note(const std::string& what) {
        if (journal) {
            journal->push_back(gameObject()->name + ":" + what);
        }
    }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    // Only the begin event stores the press position, while each later drag overwrites lastDelta.
    // After a gesture lastDelta therefore holds the movement of its last drag event.
    void OnBeginDrag(PointerEventData& e) override {
        Note("begin");
        lastDelta = e.delta;
        pressPosition = e.pressPosition;
    }
    void OnDrag(PointerEventData& e) override {
        Note("drag");
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    glm::vec2 lastDelta{0.0f};
    glm::vec2 pressPosition{0.0f};
};

// Takes clicks only.
class ClickOnly : public Behaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override {
        if (journal) {
            journal->push_back(gameObject()->name + ":click");
        }
    }
};

class EventSystemTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        journal = &log;
    }
    void TearDown() override {
        // Cleared before the base class tears down, so nothing noted during teardown reaches the
        // log.
        journal = nullptr;
        UiFixture::TearDown();
    }
    // The panel brings the Image that raycasts can hit, and the Recorder on the same object
    // receives the resulting events. A plain Widget has no graphic and cannot be hit itself.
    GameObject* Receiver(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = Panel(name, parent, pos, size);
        go->AddComponent<Recorder>();
        return go;
    }
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, TapGoesToTheTopmostWidget) {
    // Each case builds two overlapping receivers A (first) and B (second) over the screen centre.
    struct Case {
        const char* what;
        // The setup lambdas must capture nothing, since only then do they convert to a plain
        // function pointer. Whatever they need to change is passed in.
        void (*setup)(GameObject* canvasA, GameObject* canvasB, GameObject* a, GameObject* b);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"later sibling draws on top", [](GameObject*, GameObject*, GameObject*, GameObject*) {},
         {"B:down", "B:up", "B:click"}},
        {"higher canvas sorting order wins over sibling order",
         [](GameObject* ca, GameObject*, GameObject*, GameObject*) { ca->GetComponent<Canvas>()->sortingOrder = 5; },
         {"A:down", "A:up", "A:click"}},
        {"raycast target off lets the tap through",
         [](GameObject*, GameObject*, GameObject*, GameObject* b) { b->GetComponent<Image>()->raycastTarget = false; },
         {"A:down", "A:up", "A:click"}},
        {"canvas group that does not block lets the tap through",
         [](GameObject*, GameObject*, GameObject*, GameObject* b) {
             b->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         {"A:down", "A:up", "A:click"}},
        {"non-blocking group above a group that ignores its parents still blocks",
         [](GameObject*, GameObject* cb, GameObject*, GameObject* b) {
             // The group on the canvas would let taps through to A, but B's own group ignores its
             // parents and keeps its default of blocking, so B is still hit.
             cb->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             b->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         {"B:down", "B:up", "B:click"}},
        {"canvas with its raycaster off stays on screen but takes no hits",
         [](GameObject*, GameObject* cb, GameObject*, GameObject*) {
             cb->GetComponent<GraphicRaycaster>()->SetEnabled(false);
         },
         {"A:down", "A:up", "A:click"}},
        {"disabled canvas takes no hits",
         [](GameObject*, GameObject* cb, GameObject*, GameObject*) { cb->GetComponent<Canvas>()->SetEnabled(false); },
         {"A:down", "A:up", "A:click"}},
        {"inactive widget takes no hits", [](GameObject*, GameObject*, GameObject*, GameObject* b) { b->SetActive(false); },
         {"A:down", "A:up", "A:click"}},
        {"disabled image takes no hits",
         [](GameObject*, GameObject*, GameObject*, GameObject* b) { b->GetComponent<Image>()->SetEnabled(false); },
         {"A:down", "A:up", "A:click"}},
        {"a widget on the non-blocking layer still takes the tap",
         [](GameObject*, GameObject*, GameObject*, GameObject* b) { b->SetLayer(EventSystem::kNonBlockingLayer); },
         {"B:down", "B:up", "B:click"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own world, so canvases left from earlier cases cannot take the tap.
        // Input must go to this world's event system and not to the fixture's.
        World local;
        GameObject* canvasA = CreateCanvas("CanvasA");
        GameObject* canvasB = CreateCanvas("CanvasB");
        GameObject* a = Receiver("A", canvasA, {0, 0}, {200, 200});
        // A spans x 860 to 1060 and B, shifted by 50, spans 910 to 1110. The tap at x 960 lies in
        // both, so only the case's setup decides who gets it.
        GameObject* b = Receiver("B", canvasB, {50, 0}, {200, 200});
        c.setup(canvasA, canvasB, a, b);
        log.clear();
        EventSystem::For(local).InjectTap({960, 540});
        local.Step(0.02f);
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(EventSystemTest, SiblingOrderAndNestedCanvasOverride) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* back = Receiver("Back", canvas, {0, 0}, {400, 400});
    GameObject* front = Receiver("Front", canvas, {0, 0}, {400, 400});
    GameObject* child = Receiver("Child", back, {0, 0}, {100, 100});

    Tap({960, 540});
    // Front is the later sibling, so it covers Back together with everything nested under Back.
    EXPECT_EQ(log, (std::vector<std::string>{"Front:down", "Front:up", "Front:click"}));

    // Moving a sibling changes the draw order.
    log.clear();
    front->transform()->SetAsFirstSibling();
    Tap({960, 540});
    // Back is now drawn last, and Child is drawn after its parent, which puts Child on top.
    EXPECT_EQ(log, (std::vector<std::string>{"Child:down", "Child:up", "Child:click"}));

    // A nested canvas with its own sorting order draws above the other canvases.
    log.clear();
    front->transform()->SetAsLastSibling();
    // Without overrideSorting the nested canvas keeps its place inside Back's subtree, so Front, a
    // later sibling of Back, still covers it.
    GameObject* popup = CreateCanvas("Popup", 0, back->transform());
    Canvas* popupCanvas = popup->GetComponent<Canvas>();
    Receiver("InPopup", popup, {0, 0}, {50, 50});
    Tap({960, 540});
    EXPECT_EQ(log, (std::vector<std::string>{"Front:down", "Front:up", "Front:click"}));
    log.clear();
    // Both fields matter: the override detaches the popup from its place in the hierarchy, and
    // order 1 then beats the outer canvas at 0.
    popupCanvas->overrideSorting = true;
    popupCanvas->sortingOrder = 1;
    Tap({960, 540});
    EXPECT_EQ(log, (std::vector<std::string>{"InPopup:down", "InPopup:up", "InPopup:click"}));

    std::vector<std::string> hits;
    for (const RaycastResult& r : Events().RaycastAll({960, 540})) {
        hits.push_back(r.gameObject->name + "@" + std::to_string(r.sortingOrder));
    }
    // Hits come topmost first: the higher sorting order leads, then order 0 follows in reverse
    // draw order, with Child before its parent Back.
    EXPECT_EQ(hits, (std::vector<std::string>{"InPopup@1", "Front@0", "Child@0", "Back@0"}));
    // Deactivating the parent of the nested canvas hides it.
    (void)child;
    back->SetActive(false);
    // Child and InPopup both live under Back, so Front is the only widget left to hit.
    EXPECT_EQ(Events().RaycastTop({960, 540}), front);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestReceiverUpTheHierarchy) {
    GameObject* canvas = CreateCanvas("Canvas");
    // The row has a receiver but no graphic, so it gets events only when a graphic below it in the
    // tree is hit and the event travels up.
    GameObject* row = Widget("Row", canvas, {0, 0}, {400, 100});
    row->AddComponent<Recorder>();
    GameObject* label = Panel("Label", row, {0, 0}, {100, 50});
    GameObject* icon = Panel("Icon", label, {0, 0}, {20, 20});
    icon->AddComponent<ClickOnly>();

    Tap({960, 540}); // on the icon: it clicks, down and up go to the row
    // The expected list holds only Row's down and up, with no click entry: the press was taken by
    // Row, while the nearest click receiver from the icon is Icon.
    EXPECT_EQ(log, (std::vector<std::string>{"Row:down", "Row:up"}));
    log.clear();
    // 40 to the right is outside the icon, which reaches 10 from the centre, but inside the label,
    // which reaches 50. Row is now the nearest receiver for the click too, so it gets all three
    // events.
    Tap({960 + 40, 540}); // on the label
    EXPECT_EQ(log, (std::vector<std::string>{"Row:down", "Row:up", "Row:click"}));
    log.clear();
    Tap({960 + 150, 540}); // the row has no graphic: nothing is hit
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, DragBeyondThresholdSwallowsTheClick) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* list = Receiver("List", canvas, {0, 0}, {600, 600});
    Recorder* listRecorder = list->GetComponent<Recorder>();

    // Moving less than the threshold is still a click.
    Events().InjectPointerDown({960, 540});
    Events().InjectPointerMove({965, 545});
    Events().InjectPointerUp({965, 545});
    // All three actions were queued before this one step, which handles them in the order they
    // were injected.
    world.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"List:down", "List:up", "List:click"}));

    // Beyond it the list is dragged and the click is swallowed, even back at the press point.
    log.clear();
    Events().InjectPointerDown({960, 540});
    // Stepping between the actions lets the test look at the state while the pointer is still
    // held.
    world.Step(0.02f);
    EXPECT_TRUE(Events().IsPointerPressed());
    Events().InjectPointerMove({960, 560});
    world.Step(0.02f);
    EXPECT_EQ(listRecorder->pressPosition, glm::vec2(960, 540));
    // The delta is measured from the previous pointer position, 560 - 540 = 20, whereas
    // pressPosition stays where the press began.
    EXPECT_EQ(listRecorder->lastDelta, glm::vec2(0, 20));
    Events().InjectPointerMove({960, 600});
    // The release lies away from the last move, so it produces one more drag before the up event,
    // with a delta of 540 - 600 = -60.
    Events().InjectPointerUp({960, 540});
    world.Step(0.02f);
    // The three drags belong to the positions 560, 600 and 540. The first one follows "begin" in
    // the same step, and "end" comes after "up".
    EXPECT_EQ(log, (std::vector<std::string>{"List:down", "List:begin", "List:drag", "List:drag", "List:drag",
                                             "List:up", "List:end"}));
    EXPECT_EQ(listRecorder->lastDelta, glm::vec2(0, -60));
    EXPECT_FALSE(Events().IsPointerPressed());
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedWidgetDoesNotClick) {
    GameObject* canvas = CreateCanvas("Canvas");
    int clicks = 0;
    for (const char* name : {"A", "B"}) {
        // The buttons are centred at x 660 and 1260 and reach 100 to each side, so the two do not
        // overlap.
        GameObject* go = Panel(name, canvas, {name[0] == 'A' ? -300.0f : 300.0f, 0}, {200, 200});
        go->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    }
    Events().InjectPointerDown({660, 540});
    Events().InjectPointerUp({1260, 540});
    world.Step(0.02f);
    EXPECT_EQ(clicks, 0);
    Events().InjectPointerDown({660, 540});
    // (700, 500) is still inside A, which spans x 560 to 760 and y 440 to 640. The pointer
    // travelled further than the 20 that starts a drag elsewhere, but nothing here receives drags,
    // so the click survives.
    Events().InjectPointerUp({700, 500});
    world.Step(0.02f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, DragOfAnOuterReceiverTakesThePressFromTheInnerOne) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* list = Widget("List", canvas, {0, 0}, {600, 600});
    list->AddComponent<Image>();
    list->AddComponent<Recorder>();
    GameObject* button = Panel("Button", list, {0, 0}, {200, 100});
    int clicks = 0;
    button->AddComponent<Button>()->onClick.Add([&] { ++clicks; });

    Events().InjectPointerDown({960, 540});
    world.Step(0.02f);
    EXPECT_TRUE(button->GetComponent<Button>()->IsPressed());
    Events().InjectPointerMove({960, 600});
    world.Step(0.02f);
    EXPECT_FALSE(button->GetComponent<Button>()->IsPressed()) << "the drag released the button";
    Events().InjectPointerUp({960, 540});
    world.Step(0.02f);
    // The release point is over the button again, yet the press was already taken away by the
    // drag, so no click follows.
    EXPECT_EQ(clicks, 0);
    // List logs no down and no up because the button, being the nearer receiver, took the press.
    // The second drag comes from the release at a new position.
    EXPECT_EQ(log, (std::vector<std::string>{"List:begin", "List:drag", "List:drag", "List:end"}));
}

TEST_F(EventSystemTest, PointersAreTrackedSeparately) {
    GameObject* canvas = CreateCanvas("Canvas");
    Receiver("Left", canvas, {-400, 0}, {200, 200});
    Receiver("Right", canvas, {400, 0}, {200, 200});
    Events().InjectPointerDown({560, 540}, 0);
    Events().InjectPointerDown({1360, 540}, 1);
    // Pointer 1 is pressed and released while pointer 0 is still held. Each release must pair with
    // the press of its own pointer for both widgets to click.
    Events().InjectPointerUp({1360, 540}, 1);
    Events().InjectPointerUp({560, 540}, 0);
    world.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"Left:down", "Right:down", "Right:up", "Right:click", "Left:up",
                                             "Left:click"}));
}

TEST_F(EventSystemTest, PointerOverInterfaceIgnoresTheNonBlockingLayer) {
    GameObject* canvas = CreateCanvas("Canvas");
    // This area covers the whole 1920x1080 screen, so some widget lies under every point, and only
    // its layer can make the queries below return false.
    GameObject* lookArea = Receiver("LookArea", canvas, {0, 0}, {1920, 1080});
    lookArea->SetLayer(EventSystem::kNonBlockingLayer);
    Receiver("Button", canvas, {400, 0}, {100, 100});

    EXPECT_FALSE(Events().IsPointerOverGameObject()) << "no pointer yet";
    Events().InjectPointerMove({960, 540});
    world.Step(0.02f);
    EXPECT_FALSE(Events().IsPointerOverGameObject());
    // Button spans x 1310 to 1410, so this position is over a widget on an ordinary layer as well.
    Events().InjectPointerMove({1360, 540});
    world.Step(0.02f);
    EXPECT_TRUE(Events().IsPointerOverGameObject());
    EXPECT_FALSE(Events().IsPointerOverGameObjectAt({10, 10}));

    std::vector<std::string> hits;
    for (const RaycastResult& r : Events().RaycastAll({1360, 540})) {
        hits.push_back(r.gameObject->name);
    }
    // The layer changes only the answer to "is the pointer over the interface". A raycast still
    // lists LookArea, below Button.
    EXPECT_EQ(hits, (std::vector<std::string>{"Button", "LookArea"}));
}

TEST_F(EventSystemTest, SyntheticDispatchReachesTheGivenWidget) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* stick = Receiver("Stick", canvas, {0, 0}, {100, 100});
    GameObject* joystick = Widget("Joystick", canvas, {0, 0}, {300, 300});
    stick->transform()->SetParent(joystick->transform(), false);

    PointerEventData e;
    e.position = {10, 20};
    // Execute() calls the handler on the given object directly, with no raycast and no world step,
    // and returns whether a receiver took the event.
    EXPECT_TRUE(ExecuteEvents::Execute(stick, e, &IDragHandler::OnDrag));
    // Joystick has no receiver of its own, and the one on its child Stick does not count.
    EXPECT_FALSE(ExecuteEvents::Execute(joystick, e, &IDragHandler::OnDrag));
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerUpHandler>(stick), stick);
    stick->GetComponent<Recorder>()->SetEnabled(false);
    EXPECT_FALSE(ExecuteEvents::Execute(stick, e, &IDragHandler::OnDrag)) << "disabled receivers get nothing";
    EXPECT_EQ(log, (std::vector<std::string>{"Stick:drag"}));
}

TEST_F(EventSystemTest, ReceiverDestroyedByItsOwnClickIsSafe) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* go = Panel("Close", canvas, {0, 0}, {100, 100});
    Button* button = go->AddComponent<Button>();
    // The handler destroys its own object while the click is still being dispatched to it.
    button->onClick.Add([go] { Destroy(go); });
    Tap({960, 540});
    EXPECT_EQ(Events().RaycastTop({960, 540}), nullptr);
    // Nothing is left at this spot. The second tap has no assertion after it, so the test passes
    // as long as the tap runs through.
    Tap({960, 540});
}

} // namespace
} // namespace uitest
