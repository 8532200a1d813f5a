/*
 * Finds the widgets under a screen point by walking the canvases from front to back.
 * RaycastWidgets orders the sorting roots and gives each a Walker, all of which append to the same
 * result list. StateAbove gathers what the ancestors of a root impose on it; from there Node hands
 * frame, clip and blocking state down the tree by value, so one branch cannot affect its siblings.
 * Depth is filled in last, since it depends on the final number of hits.
 */
#include "engine/ui/Raycast.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace engine::ui {

namespace {

// Sibling indices from the scene root down, such as {0, 2, 1}. Vectors compare element by element
// and a prefix is smaller, so an ancestor sorts before its descendants.
std::vector<int> ScenePath(const Transform* t) {
    std::vector<int> path;
    for (; t; t = t->parent()) {
        path.push_back(t->GetSiblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

bool LiveEnabled(const Behaviour* b) { return b && b->enabled() && !b->IsDestroying(); }

// clip means something only while clipped is true. hittable stays false until the walk enters a
// canvas with a live raycaster.
struct WalkState {
    RectFrame frame;
    bool hittable = false;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

class Walker {
public:
    Walker(const glm::vec2& point, std::vector<RaycastResult>& out, bool firstOnly, int sortingOrder)
        : point_(point), out_(out), firstOnly_(firstOnly), sortingOrder_(sortingOrder) {}

    bool done() const { return done_; }

    // Children are visited before the node's own graphic because they draw over it; this keeps the
    // hits topmost first and lets a search for the first hit stop early.
    void Node(const RectTransform& rt, WalkState st, bool isRoot) {
        const RectTransform::Parts& parts = rt.parts();
        if (Canvas* canvas = parts.canvas; canvas && !canvas->IsDestroying()) {
            if (!canvas->enabled()) {
                return;
            }
            if (!isRoot && canvas->overrideSorting) {
                return; // draws in its own sorting group
            }
            // Decided anew by each canvas: a nested one without a live raycaster of its own takes
            // no hits, even below a canvas that does.
            st.hittable = LiveEnabled(parts.raycaster);
        }
        if (CanvasGroup* g = parts.group; LiveEnabled(g)) {
            // Ignoring the parents drops only the inherited state; the group's own flag still
            // counts. The walk goes on when blocks is false, since a group further down may ignore
            // its parents and turn hits on again.
            st.blocks = (g->ignoreParentGroups || st.blocks) && g->blocksRaycasts;
        }
        // Nested masks can only narrow the clip: 0 to 100 within 50 to 200 leaves 50 to 100.
        if (RectMask2D* m = parts.mask; LiveEnabled(m)) {
            const Rect screenRect = st.frame.ScreenRect();
            st.clip = st.clipped ? Rect::Intersect(st.clip, screenRect) : screenRect;
            st.clipped = true;
        }
        if (st.clipped && !st.clip.Contains(point_)) {
            return; // everything below is clipped away here
        }
        Children(*rt.transform(), st);
        if (done_) {
            return;
        }
        // The rectangle first: it is at hand, the graphic's memory is not.
        Graphic* g = parts.graphic;
        if (g && st.hittable && st.blocks && st.frame.ScreenRect().Contains(point_) &&
            (!st.clipped || st.clip.Contains(point_)) && LiveEnabled(g) && g->raycastTarget) {
            RaycastResult r;
            r.gameObject = rt.gameObject();
            r.graphic = g;
            r.sortingOrder = sortingOrder_;
            r.screenPosition = point_;
            out_.push_back(std::move(r));
            done_ = firstOnly_;
        }
    }

private:
    // Children last to first: later siblings draw on top.
    void Children(const Transform& t, const WalkState& st) {
        const auto& children = t.children();
        // The decrement sits in the test so that the unsigned index reaches 0 without wrapping.
        for (size_t i = children.size(); i-- > 0 && !done_;) {
            const GameObject* go = children[i]->gameObject();
            // An object being destroyed has its RectTransform marked too; Of skips it.
            if (!go->activeSelf()) {
                continue;
            }
            if (const RectTransform* rt = RectTransform::Of(go)) {
                WalkState child = st;
                // Extends the frame already at hand; calling Frame() on every node would climb its
                // ancestors each time.
                child.frame = st.frame.Child(*rt, children[i]->localScale());
                Node(*rt, child, false);
            } else {
                Children(*children[i], st); // a plain object passes its parent's frame on
            }
        }
    }

    glm::vec2 point_;
    std::vector<RaycastResult>& out_;
    bool firstOnly_;
    int sortingOrder_;
    bool done_ = false;
};

// What the groups and masks above a sorting root do to it.
WalkState StateAbove(const RectTransform& root) {
    WalkState st;
    st.frame = root.Frame();
    GameObject* parent = root.gameObject()->Parent();
    st.blocks = parent ? CanvasGroup::BlocksRaycastsAt(parent) : true;
    for (const RectTransform* rt = root.parentRect(); rt; rt = rt->parentRect()) {
        if (const RectMask2D* m = rt->gameObject()->GetComponent<RectMask2D>(); m && m->enabled()) {
            const Rect r = rt->ScreenRect();
            st.clip = st.clipped ? Rect::Intersect(st.clip, r) : r;
            st.clipped = true;
        }
    }
    return st;
}

} // namespace

size_t RaycastWidgets(World& world, const glm::vec2& point, std::vector<RaycastResult>& out, bool firstOnly) {
    out.clear();
    struct Root {
        Canvas* canvas;
        int order;
        std::vector<int> path;
    };
    std::vector<Root> roots;
    for (Canvas* c : UiRegistry::For(world).Canvases()) {
        if (!c->IsDestroying() && c->IsSortingRoot() && c->IsDrawn()) {
            // Order and path are worked out once per canvas, so the comparisons in the sort need
            // not climb the scene.
            roots.push_back({c, c->EffectiveSortingOrder(), ScenePath(c->transform())});
        }
    }
    // Topmost first: higher sorting order, then later in the scene.
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        return a.order != b.order ? a.order > b.order : a.path > b.path;
    });
    for (const Root& root : roots) {
        const RectTransform* rt = RectTransform::Of(root.canvas->gameObject());
        if (!rt) {
            continue;
        }
        Walker walker(point, out, firstOnly, root.order);
        walker.Node(*rt, StateAbove(*rt), true);
        if (walker.done()) {
            break;
        }
    }
    const int n = static_cast<int>(out.size());
    // Three hits get depths 2, 1 and 0. With firstOnly the single hit gets 0, whatever lies
    // beneath it.
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)].depth = n - 1 - i;
    }
    return out.size();
}

} // namespace engine::ui
