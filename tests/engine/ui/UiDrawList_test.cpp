/*
 * Builds draw lists from small widget trees and checks which widgets are in them, in what order,
 * and with what alpha, clip rectangle, text runs and fill. The fixture steps the world, rebuilds
 * one shared list and turns the items back into widget names through their red values, so a test
 * can compare whole orders as name lists. Item pointers lead into that shared list and must be
 * looked up again after a rebuild. Several tests run a table of cases over one scene, where a
 * negative expected value means that the widget must be absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace uitest {
namespace {

// Every widget gets its own red value, so an item of the list says which widget it came from
// whatever its rectangle or alpha.
class UiDrawListTest : public UiFixture {
protected:
    // The red value is the widget's 1-based number over 64, which a float holds exactly: the third
    // widget gets 3/64. Tests may change alpha afterwards but must leave red alone, or the item
    // can no longer be named. Green 0.5 and blue 0.25 are fixed values that later checks rely on.
    template <class G = Image>
    G* Add(const std::string& name, GameObject* parent, glm::vec2 position = {0, 0}, glm::vec2 size = {100, 100}) {
        G* g = Widget(name, parent, position, size)->AddComponent<G>();
        g->color = {static_cast<float>(names_.size() + 1) / 64.0f, 0.5f, 0.25f, 1.0f};
        names_.push_back(name);
        return g;
    }
    // Reverses the numbering in Add: red 3/64 rounds to 3 and picks names_[2]. A number outside
    // the range gives "?", so an unexpected item shows up in a failed comparison instead of
    // reading past the vector.
    std::string NameOf(const UiDrawItem& item) const {
        const size_t i = static_cast<size_t>(std::lround(item.color.r * 64.0f));
        return i >= 1 && i <= names_.size() ? names_[i - 1] : "?";
    }
    // Steps the world before building, so the list reflects changes made since the previous frame.
    // Tests that need the state before a step call list.Build directly.
    std::vector<std::string> Build() {
        world.Step(1 / 60.f);
        list.Build(world);
        std::vector<std::string> out;
        for (const UiDrawItem& item : list.items) {
            out.push_back(NameOf(item));
        }
        return out;
    }
    // Returns the first match, or null when the widget was left out. The pointer is into
    // list.items, so it must not be kept across another build.
    const UiDrawItem* Find(const std::string& name) const {
        for (const UiDrawItem& item : list.items) {
            if (NameOf(item) == name) {
                return &item;
            }
        }
        return nullptr;
    }
    // Stretches the canvas over its parent, so widgets added at position zero are centred on the
    // parent's rectangle. The order is passed even when overrideSorting is false, which lets a
    // test show that it is then ignored.
    static GameObject* Nested(const std::string& name, GameObject* parent, int order, bool overrideSorting) {
        GameObject* go = CreateCanvas(name, order, parent->transform());
        go->GetComponent<Canvas>()->overrideSorting = overrideSorting;
        RectTransform::Of(go)->Stretch();
        return go;
    }

    UiDrawList list;
    std::vector<std::string> names_;
};

using Names = std::vector<std::string>;

TEST_F(UiDrawListTest, CanvasesDrawBySortingOrderThenSceneOrderWithOverridesApart) {
    GameObject* top = CreateCanvas("Top", 5);
    GameObject* low = CreateCanvas("Low", 0);
    GameObject* lowLater = CreateCanvas("LowLater", 0);
    Add("top", top);
    Add("low", low);
    GameObject* inherits = Nested("Inherits", low, 99, false); // no override: draws in Low's order
    Add("inherits", inherits);
    GameObject* over = Nested("Over", low, 3, true);
    Add("over", over);
    Add("low2", low);
    Add("lowLater", lowLater);

    // Low and LowLater share order 0 and go by scene order. Inherits keeps its place between low
    // and low2 despite its 99, while Over leaves Low's run and draws at 3, before Top at 5.
    EXPECT_EQ(Build(), (Names{"low", "inherits", "low2", "lowLater", "over", "top"}));

    top->GetComponent<Canvas>()->sortingOrder = -1;
    over->GetComponent<Canvas>()->sortingOrder = 0; // same order as Low, later in the scene
    // With equal orders Over still draws as a canvas of its own: after all of Low's widgets, even
    // low2, which is later in the hierarchy, yet before LowLater, which follows the whole Low
    // tree.
    EXPECT_EQ(Build(), (Names{"top", "low", "inherits", "low2", "over", "lowLater"}));
}

TEST_F(UiDrawListTest, WidgetsDrawInHierarchyOrderParentsUnderChildren) {
    GameObject* canvas = CreateCanvas("Canvas");
    Image* parent = Add("parent", canvas);
    Image* child = Add("child", parent->gameObject());
    // A plain object in between passes its parent's frame on.
    GameObject* plain = World::Current().CreateGameObject("Plain", child->transform());
    Add("grandchild", plain);
    Add("sibling", canvas);
    Add("child2", parent->gameObject());

    EXPECT_EQ(Build(), (Names{"parent", "child", "grandchild", "child2", "sibling"}));
    // Moves child behind child2 among the parent's children. Its subtree moves along, so
    // grandchild still directly follows child.
    child->transform()->SetSiblingIndex(1);
    EXPECT_EQ(Build(), (Names{"parent", "child2", "child", "grandchild", "sibling"}));
}

// The draw list is the hit test's order turned around: what is hit first is drawn last.
TEST_F(UiDrawListTest, DrawOrderIsTheHitTestOrderReversed) {
    // A and C share order 2 with B between them at 0, so neither creation order nor sorting order
    // alone gives the right result. The widgets are all centred on the screen, so the one point
    // tested below hits every one of them.
    GameObject* a = CreateCanvas("A", 2);
    GameObject* b = CreateCanvas("B", 0);
    GameObject* c = CreateCanvas("C", 2);
    Image* a1 = Add("a1", a, {0, 0}, {300, 300});
    Add("a1child", a1->gameObject(), {0, 0}, {50, 50});
    Add("a2", a, {0, 0}, {280, 280});
    Image* b1 = Add("b1", b, {0, 0}, {260, 260});
    GameObject* over = Nested("Over", b1->gameObject(), 1, true);
    Add("over1", over);
    Add("b2", b1->gameObject(), {0, 0}, {240, 240});
    Add("c1", c, {0, 0}, {220, 220});

    const Names drawn = Build();
    std::vector<RaycastResult> hits;
    RaycastWidgets(world, {960, 540}, hits, false);
    Names hitNames;
    // Hits come front first, so walking them backwards gives back-to-front order. The names are
    // decoded from the graphic's colour in the same way as NameOf does for items.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        hitNames.push_back(names_[static_cast<size_t>(std::lround(it->graphic->color.r * 64.0f)) - 1]);
    }
    EXPECT_EQ(drawn, hitNames);
    // The fixed list is checked as well, because the draw list and the hit test could agree on a
    // wrong order. B's widgets come first at 0, Over at 1, then A and C at 2 in scene order.
    EXPECT_EQ(drawn, (Names{"b1", "b2", "over1", "a1", "a1child", "a2", "c1"}));
}

TEST_F(UiDrawListTest, DisabledCanvasesAndInactiveBranchesDrawNothing) {
    // The pointers are gathered in one struct because the cases use captureless lambdas, which
    // convert to plain function pointers and can reach the scene only through their argument.
    struct Scene {
        GameObject* root;
        Image* panel;
        GameObject* nested;
        Image* inNested;
        Image* last;
    } scene{};
    scene.root = CreateCanvas("Root");
    scene.panel = Add("panel", scene.root);
    Add("inPanel", scene.panel->gameObject());
    scene.nested = Nested("Nested", scene.root, 0, false);
    scene.inNested = Add("inNested", scene.nested);
    Add("inOver", Nested("Over", scene.nested, 1, true));
    scene.last = Add("last", scene.root);

    struct Case {
        const char* what;
        void (*apply)(Scene&);
        Names expected;
    };
    // Disabling a canvas or deactivating an object removes the whole branch, including an override
    // canvas inside it. Disabling a graphic or making it transparent removes that graphic alone.
    // With everything on, inOver comes last because its canvas sorts at 1.
    const Case cases[] = {
        {"everything on", [](Scene&) {}, {"panel", "inPanel", "inNested", "last", "inOver"}},
        {"root canvas disabled", [](Scene& s) { s.root->GetComponent<Canvas>()->SetEnabled(false); }, {}},
        {"root inactive", [](Scene& s) { s.root->SetActive(false); }, {}},
        {"nested canvas disabled: its override child too",
         [](Scene& s) { s.nested->GetComponent<Canvas>()->SetEnabled(false); }, {"panel", "inPanel", "last"}},
        {"branch inactive", [](Scene& s) { s.panel->gameObject()->SetActive(false); }, {"inNested", "last", "inOver"}},
        {"graphic disabled, children still drawn", [](Scene& s) { s.panel->SetEnabled(false); },
         {"inPanel", "inNested", "last", "inOver"}},
        {"graphic transparent", [](Scene& s) { s.inNested->color.a = 0.0f; }, {"panel", "inPanel", "last", "inOver"}},
        {"last widget inactive", [](Scene& s) { s.last->gameObject()->SetActive(false); },
         {"panel", "inPanel", "inNested", "inOver"}},
    };
    // The cases share one scene, so each must be undone in full before the next. A case that
    // changes something new needs a matching reset line below.
    for (const Case& c : cases) {
        c.apply(scene);
        EXPECT_EQ(Build(), c.expected) << c.what;
        // Back to everything on for the next case.
        scene.root->SetActive(true);
        scene.root->GetComponent<Canvas>()->SetEnabled(true);
        scene.nested->GetComponent<Canvas>()->SetEnabled(true);
        scene.panel->gameObject()->SetActive(true);
        scene.panel->SetEnabled(true);
        scene.inNested->color.a = 1.0f;
        scene.last->gameObject()->SetActive(true);
    }
}

TEST_F(UiDrawListTest, DestroyedWidgetsLeaveAndTheListIsReplacedEachBuild) {
    GameObject* canvas = CreateCanvas("Canvas");
    Add("a", canvas);
    Image* b = Add<Image>("b", canvas);
    Add("c", canvas);
    EXPECT_EQ(Build(), (Names{"a", "b", "c"}));
    EXPECT_EQ(Build(), (Names{"a", "b", "c"})) << "a second build replaces, it does not append";
    Destroy(b->gameObject());
    // Calls the list directly, since the fixture's Build would step the world first and the
    // destroyed object would no longer be there to be skipped.
    list.Build(world); // destroyed this frame, still in the scene
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(Build(), (Names{"a", "c"}));
}

TEST_F(UiDrawListTest, CanvasGroupAlphaMultipliesDownTheTree) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* outer = Widget("Outer", canvas, {0, 0}, {400, 400});
    GameObject* inner = Widget("Inner", outer, {0, 0}, {300, 300});
    Image* image = Add("image", inner);
    // A canvas that sorts on its own still fades with the groups above it.
    GameObject* over = Nested("Over", inner, 4, true);
    Add("inOver", over);
    CanvasGroup* a = outer->AddComponent<CanvasGroup>();
    CanvasGroup* b = inner->AddComponent<CanvasGroup>();

    struct Case {
        const char* what;
        float outerAlpha, innerAlpha;
        bool ignoreParents, outerEnabled;
        float imageAlpha;
        float expectedImage, expectedOver; // < 0: left out
    };
    // The expected alpha is the product of the enabled groups up the tree and the graphic's own
    // alpha: 0.5 * 0.4 * 0.5 = 0.1 for the image, while inOver, with its own alpha at 1, gets 0.2.
    // A disabled group counts as 1, and ignoreParentGroups ends the product at the inner group, so
    // even an outer zero no longer hides anything.
    const Case cases[] = {
        {"no fading", 1.0f, 1.0f, false, true, 1.0f, 1.0f, 1.0f},
        {"nested groups multiply", 0.5f, 0.4f, false, true, 1.0f, 0.2f, 0.2f},
        {"with the graphic's own alpha", 0.5f, 0.4f, false, true, 0.5f, 0.1f, 0.2f},
        {"inner ignores its parents", 0.5f, 0.4f, true, true, 1.0f, 0.4f, 0.4f},
        {"outer disabled", 0.5f, 0.4f, false, false, 1.0f, 0.4f, 0.4f},
        {"outer at zero", 0.0f, 1.0f, false, true, 1.0f, -1.0f, -1.0f},
        {"outer at zero, ignored", 0.0f, 0.7f, true, true, 1.0f, 0.7f, 0.7f},
        {"image at zero", 1.0f, 1.0f, false, true, 0.0f, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        a->alpha = c.outerAlpha;
        b->alpha = c.innerAlpha;
        b->ignoreParentGroups = c.ignoreParents;
        a->SetEnabled(c.outerEnabled);
        image->color.a = c.imageAlpha;
        Build();
        const std::pair<const char*, float> expects[] = {{"image", c.expectedImage}, {"inOver", c.expectedOver}};
        for (const auto& [name, expected] : expects) {
            const UiDrawItem* item = Find(name);
            if (expected < 0.0f) {
                EXPECT_EQ(item, nullptr) << c.what << ": " << name;
                continue;
            }
            ASSERT_NE(item, nullptr) << c.what << ": " << name;
            EXPECT_FLOAT_EQ(item->color.a, expected) << c.what << ": " << name;
            EXPECT_EQ(item->color.g, 0.5f) << c.what << ": only alpha changes";
        }
        // Find returns null for a widget that was left out, so the comparison runs only where the
        // image is expected. It ties the list's alpha to the value the widget itself reports.
        if (c.expectedImage >= 0.0f) {
            EXPECT_FLOAT_EQ(Find("image")->color.a, image->EffectiveAlpha()) << c.what;
        }
    }
}

TEST_F(UiDrawListTest, MasksClipAndDropWhatIsOutside) {
    GameObject* canvas = CreateCanvas("Canvas");
    // Screen 1920x1080: the mask covers x 860..1060, y 440..640.
    Image* viewport = Add("viewport", canvas, {0, 0}, {200, 200});
    viewport->gameObject()->AddComponent<RectMask2D>();
    Add("inside", viewport->gameObject(), {0, 0}, {50, 50});
    // Covers x 1035..1085, so the mask's edge at 1060 cuts through it and it must stay in the list
    // with a clip.
    Add("straddles", viewport->gameObject(), {100, 0}, {50, 50});
    Add("outside", viewport->gameObject(), {300, 0}, {50, 50});
    // Sharing only the edge at x 1060 leaves no area inside the mask, so this counts as outside.
    Add("touchesEdge", viewport->gameObject(), {125, 0}, {50, 50}); // x 1060..1110
    // A second mask inside: x 960..1160, y 440..640, intersected to x 960..1060.
    Image* inner = Add("inner", viewport->gameObject(), {100, 0}, {200, 200});
    inner->gameObject()->AddComponent<RectMask2D>();
    Add("innerChild", inner->gameObject(), {0, 0}, {400, 400});
    // The canvas sorts by itself but is still a descendant of both masks, so its widget must get
    // the same intersected clip as innerChild.
    GameObject* over = Nested("Over", inner->gameObject(), 1, true);
    Add("inOver", over);
    // Lies outside the mask's area but is not below it in the hierarchy, so it is drawn unclipped.
    Add("free", canvas, {600, 0}, {50, 50});

    const Rect outer{860, 440, 200, 200};
    const Rect both{960, 440, 100, 200};
    struct Expect {
        const char* name;
        bool drawn, clipped;
        Rect clip;
    };
    const Expect expects[] = {
        {"viewport", true, true, outer}, // a mask clips its own graphic too
        {"inside", true, true, outer},
        {"straddles", true, true, outer},
        {"outside", false, false, {}},
        {"touchesEdge", false, false, {}},
        {"inner", true, true, both},
        {"innerChild", true, true, both},
        {"inOver", true, true, both},
        {"free", true, false, {}},
    };
    Build();
    for (const Expect& e : expects) {
        const UiDrawItem* item = Find(e.name);
        if (!e.drawn) {
            EXPECT_EQ(item, nullptr) << e.name;
            continue;
        }
        ASSERT_NE(item, nullptr) << e.name;
        EXPECT_EQ(item->clipped, e.clipped) << e.name;
        if (e.clipped) {
            EXPECT_EQ(item->clip, e.clip) << e.name;
        }
    }
    // Unclipped rectangles are the widgets' own.
    EXPECT_EQ(Find("innerChild")->rect, (Rect{860, 340, 400, 400}));

    viewport->gameObject()->GetComponent<RectMask2D>()->SetEnabled(false);
    Build();
    ASSERT_NE(Find("outside"), nullptr) << "a disabled mask clips nothing";
    EXPECT_FALSE(Find("outside")->clipped);
    // Without the outer mask the inner one is no longer intersected, so its clip grows from 100 to
    // its full 200 in width.
    EXPECT_EQ(Find("innerChild")->clip, (Rect{960, 440, 200, 200}));

    // A mask of no size hides all below it.
    RectTransform::Of(inner->gameObject())->sizeDelta = {0, 200};
    Build();
    EXPECT_EQ(Find("innerChild"), nullptr);
    EXPECT_EQ(Find("inOver"), nullptr);
}

TEST_F(UiDrawListTest, TextRunsKeepTagColoursWithAlphaAndGetPixelSizes) {
    GameObject* canvas = CreateCanvas("Canvas");
    canvas->GetComponent<Canvas>()->scaleFactor = 2.0f;
    GameObject* holder = Widget("Holder", canvas, {0, 0}, {300, 100});
    // The scale differs between the axes so that the test shows which one sizes the font: height
    // gives 2 * 1.5 = 3, while width would give 2.
    holder->transform()->SetLocalScale({1.0f, 1.5f, 1.0f});
    holder->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Text* text = Add<Text>("text", holder, {0, 0}, {200, 50});
    text->color.a = 0.8f;
    text->fontSize = 20.0f;
    text->upperCase = true;
    text->isRightToLeftText = true;
    text->SetText("hi <color=#FF000080>red</color> <size=30>big</size>");

    Build();
    const UiDrawItem* item = Find("text");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, UiDrawItem::Kind::Text);
    EXPECT_TRUE(item->rightToLeft);
    // The text's own 0.8 times the group's 0.5.
    EXPECT_FLOAT_EQ(item->color.a, 0.4f);
    EXPECT_EQ(item->rect, RectTransform::Of(text->gameObject())->ScreenRect());
    EXPECT_EQ(item->rect, (Rect{760, 465, 400, 150})) << "2x canvas, 1.5x holder height";

    struct Run {
        const char* text;
        Color color;
        float pixels;
    };
    // Base size in pixels: 20 * 2 * 1.5 = 60. The size tag's 30 goes through the same factor of 3
    // and gives 90.
    const float px = 20.0f * 2.0f * 1.5f;
    const Color base{text->color.r, 0.5f, 0.25f, 0.4f};
    // Each change of style starts a new run, so the lone space between the tags is a run of its
    // own. The tag's alpha, 128/255, is multiplied by the item's 0.4 instead of replacing it.
    // Upper case changes the letters but leaves the tags working, and the runs stay in source
    // order although the text is right-to-left.
    const Run expected[] = {
        {"HI ", base, px},
        {"RED", {1.0f, 0.0f, 0.0f, 128.0f / 255.0f * 0.4f}, px},
        {" ", base, px},
        {"BIG", base, 30.0f * 3.0f},
    };
    ASSERT_EQ(item->runs.size(), std::size(expected));
    for (size_t i = 0; i < item->runs.size(); ++i) {
        const TextRun& got = item->runs[i];
        EXPECT_EQ(got.text, expected[i].text) << i;
        EXPECT_FLOAT_EQ(got.color.r, expected[i].color.r) << i;
        EXPECT_FLOAT_EQ(got.color.g, expected[i].color.g) << i;
        EXPECT_FLOAT_EQ(got.color.a, expected[i].color.a) << i;
        EXPECT_FLOAT_EQ(got.fontSize, expected[i].pixels) << i;
    }
}

// A label whose text, colour or size changes between frames is read again, not from last frame.
TEST_F(UiDrawListTest, TextChangesShowOnTheNextBuild) {
    GameObject* canvas = CreateCanvas("Canvas");
    // This label gives two runs, one of them bold, and comes first in the list. The end of the
    // test depends on that when the other label moves into its place.
    Text* first = Add<Text>("first", canvas, {-300, 0});
    first->SetText("first <b>bold</b>");
    Text* text = Add<Text>("text", canvas);
    text->SetText("one");
    Build();
    ASSERT_EQ(Find("text")->runs.size(), 1u);
    EXPECT_EQ(Find("text")->runs[0].text, "one");

    struct Step {
        const char* what;
        void (*apply)(Text*);
        const char* runText;
        float alpha, size;
    };
    // The steps build on each other: alpha stays 0.25 and the size 10 once set, and upper case
    // stays on, which is why the literal tags come out as "<B>X</B>". The last step changes only
    // richText, so the same string must be parsed again without a call to SetText.
    const Step steps[] = {
        {"text", [](Text* t) { t->SetText("two"); }, "two", 1.0f, 36.0f},
        {"alpha", [](Text* t) { t->color.a = 0.25f; }, "two", 0.25f, 36.0f},
        {"size", [](Text* t) { t->fontSize = 10.0f; }, "two", 0.25f, 10.0f},
        {"upper case", [](Text* t) { t->upperCase = true; }, "TWO", 0.25f, 10.0f},
        {"plain text keeps tags",
         [](Text* t) {
             t->richText = false;
             t->SetText("<b>x</b>");
         },
         "<B>X</B>", 0.25f, 10.0f},
        {"rich again", [](Text* t) { t->richText = true; }, "X", 0.25f, 10.0f},
    };
    for (const Step& s : steps) {
        s.apply(text);
        Build();
        const UiDrawItem* item = Find("text");
        ASSERT_NE(item, nullptr) << s.what;
        ASSERT_EQ(item->runs.size(), 1u) << s.what;
        EXPECT_EQ(item->runs[0].text, s.runText) << s.what;
        EXPECT_FLOAT_EQ(item->runs[0].color.a, s.alpha) << s.what;
        EXPECT_FLOAT_EQ(item->runs[0].fontSize, s.size) << s.what;
    }

    // The first label leaves: this one now takes the slot the other's runs were in.
    first->gameObject()->SetActive(false);
    text->SetText("three");
    EXPECT_EQ(Build(), (Names{"text"}));
    // Two runs or a bold flag here would be left over from the first label's item.
    ASSERT_EQ(Find("text")->runs.size(), 1u);
    EXPECT_EQ(Find("text")->runs[0].text, "THREE");
    EXPECT_FALSE(Find("text")->runs[0].bold);
}

TEST_F(UiDrawListTest, EmptyTextIsLeftOut) {
    GameObject* canvas = CreateCanvas("Canvas");
    Text* text = Add<Text>("text", canvas);
    // Strings made of tags alone have length but no characters to draw, so the decision has to
    // follow the parsed text.
    const char* cases[] = {"", "<b></b>", "<color=red></color>"};
    for (const char* c : cases) {
        text->SetText(c);
        EXPECT_EQ(Build(), Names{}) << '"' << c << '"';
    }
    text->richText = false;
    text->SetText("");
    EXPECT_EQ(Build(), Names{});
}

TEST_F(UiDrawListTest, ImageFillIsClampedAndZeroDrawsNothing) {
    GameObject* canvas = CreateCanvas("Canvas");
    Image* image = Add("image", canvas);
    // The item holds this same pointer, as checked below, so the sprite has to outlive the builds
    // that use it.
    const Sprite sprite{"ui/icon.png", 32, 32};
    image->sprite = &sprite;
    struct Case {
        float fill;
        float expected; // < 0: left out
    };
    // Values above 1 are cut to 1, while zero and below leave the image out. NaN needs its own
    // case because every ordered comparison with it is false, so a plain "fill <= 0" test would
    // let it through.
    const Case cases[] = {
        {1.0f, 1.0f}, {0.3f, 0.3f}, {2.0f, 1.0f}, {0.0f, -1.0f}, {-0.5f, -1.0f},
        {std::numeric_limits<float>::quiet_NaN(), -1.0f},
    };
    for (const Case& c : cases) {
        image->fillAmount = c.fill;
        Build();
        const UiDrawItem* item = Find("image");
        if (c.expected < 0.0f) {
            EXPECT_EQ(item, nullptr) << c.fill;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.fill;
        EXPECT_EQ(item->kind, UiDrawItem::Kind::Image);
        EXPECT_EQ(item->sprite, &sprite);
        EXPECT_FLOAT_EQ(item->fillAmount, c.expected) << c.fill;
        // Runs belong to text items, so an image item must carry none.
        EXPECT_TRUE(item->runs.empty());
    }
}

} // namespace
} // namespace uitest
