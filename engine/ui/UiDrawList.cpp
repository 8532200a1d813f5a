#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"

namespace engine::ui {

namespace {

bool LiveEnabled(const Behaviour* b) { return b && b->enabled() && !b->IsDestroying(); }

bool IsEmpty(const Rect& r) { return !(r.width > 0.0f) || !(r.height > 0.0f); }

// Open on every side: a widget that only touches the clip's edge shows nothing of itself.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// The runs as Text::Runs() reads them, but parsed over the text's colour made opaque: the item's
// alpha (the text's own times its groups') then goes on every run, tagged or not, so fading a
// label fades its coloured words with it.
void ParseRuns(const Text& text, const Color& opaqueBase, std::vector<TextRun>& out) {
    if (text.richText) {
        out = ParseRichText(text.text, opaqueBase, text.fontSize, text.upperCase);
        return;
    }
    out.resize(1);
    TextRun& run = out.front();
    run = TextRun{};
    run.text = text.upperCase ? ToUpperInvariant(text.text) : text.text;
    run.color = opaqueBase;
    run.fontSize = text.fontSize;
    if (run.text.empty()) {
        out.clear();
    }
}

} // namespace

// One depth-first pass over a sorting group: a widget draws before (under) its children, and
// siblings in order. Alpha, frame and clip travel down with the walk rather than being looked up
// per widget.
struct UiDrawList::Walk {
    struct State {
        RectFrame frame;
        float alpha = 1.0f;
        bool clipped = false;
        Rect clip;

        void AddMask(const Rect& r) {
            clip = clipped ? Rect::Intersect(clip, r) : r;
            clipped = true;
        }
    };

    UiDrawList& list;
    size_t count = 0;

    // What the groups and masks above a sorting root do to it (a nested canvas that draws in its
    // own order still fades and clips with its parents).
    static State StateAbove(const RectTransform& root) {
        State st;
        st.frame = root.Frame();
        const GameObject* parent = root.gameObject()->Parent();
        st.alpha = parent ? CanvasGroup::AlphaAt(parent) : 1.0f;
        for (const RectTransform* rt = root.parentRect(); rt; rt = rt->parentRect()) {
            if (LiveEnabled(rt->parts().mask)) {
                st.AddMask(rt->ScreenRect());
            }
        }
        return st;
    }

    void Node(const RectTransform& rt, State st, bool isRoot) {
        const RectTransform::Parts& parts = rt.parts();
        if (const Canvas* canvas = parts.canvas; canvas && !canvas->IsDestroying()) {
            if (!canvas->enabled()) {
                return;
            }
            if (!isRoot && canvas->overrideSorting) {
                return; // draws in its own sorting group
            }
        }
        if (const CanvasGroup* g = parts.group; LiveEnabled(g)) {
            st.alpha = g->ignoreParentGroups ? g->alpha : st.alpha * g->alpha;
        }
        if (LiveEnabled(parts.mask)) {
            st.AddMask(st.frame.ScreenRect());
            if (IsEmpty(st.clip)) {
                return; // everything below is clipped away
            }
        }
        if (const Graphic* g = parts.graphic; LiveEnabled(g)) {
            Emit(*g, st);
        }
        Children(*rt.transform(), st);
    }

    void Children(const Transform& t, const State& st) {
        for (const Transform* child : t.children()) {
            const GameObject* go = child->gameObject();
            if (!go->activeSelf() || go->IsDestroying()) {
                continue;
            }
            if (const RectTransform* rt = RectTransform::Of(go)) {
                State s = st;
                s.frame = st.frame.Child(*rt, child->localScale());
                Node(*rt, s, false);
            } else {
                Children(*child, st); // a plain object passes its parent's frame on
            }
        }
    }

    void Emit(const Graphic& g, const State& st) {
        const float alpha = g.color.a * st.alpha;
        if (!(alpha > 0.0f)) {
            return;
        }
        const Rect rect = st.frame.ScreenRect();
        if (st.clipped && !Overlaps(rect, st.clip)) {
            return;
        }
        if (const auto* text = dynamic_cast<const Text*>(&g)) {
            if (text->text.empty()) {
                return;
            }
            UiDrawItem& item = Next(UiDrawItem::Kind::Text, rect, g.color, alpha, st);
            item.rightToLeft = text->isRightToLeftText;
            TextRuns(count - 1, *text, alpha, std::abs(st.frame.scale.y), item.runs);
            if (item.runs.empty()) {
                --count; // only tags: nothing to draw
            }
        } else if (const auto* image = dynamic_cast<const Image*>(&g)) {
            const float fill = std::min(image->fillAmount, 1.0f);
            if (!(fill > 0.0f)) {
                return;
            }
            UiDrawItem& item = Next(UiDrawItem::Kind::Image, rect, g.color, alpha, st);
            item.sprite = image->sprite;
            item.fillAmount = fill;
            item.runs.clear();
        }
    }

    // The next slot of the list, reused with its runs' storage when there is one.
    UiDrawItem& Next(UiDrawItem::Kind kind, const Rect& rect, const Color& color, float alpha, const State& st) {
        if (count == list.items.size()) {
            list.items.emplace_back();
        }
        UiDrawItem& item = list.items[count++];
        item.kind = kind;
        item.rect = rect;
        item.color = color;
        item.color.a = alpha;
        item.clipped = st.clipped;
        item.clip = st.clipped ? st.clip : Rect{};
        item.sprite = nullptr;
        item.fillAmount = 1.0f;
        item.rightToLeft = false;
        return item;
    }

    void TextRuns(size_t slot, const Text& text, float alpha, float pixelsPerUnit, std::vector<TextRun>& out) {
        if (slot >= list.parsed_.size()) {
            list.parsed_.resize(slot + 1);
        }
        ParsedText& p = list.parsed_[slot];
        const Color base{text.color.r, text.color.g, text.color.b, 1.0f};
        if (!p.valid || p.source != text.text || p.base != base || p.fontSize != text.fontSize ||
            p.richText != text.richText || p.upperCase != text.upperCase) {
            p.source = text.text;
            p.base = base;
            p.fontSize = text.fontSize;
            p.richText = text.richText;
            p.upperCase = text.upperCase;
            ParseRuns(text, base, p.runs);
            p.valid = true;
        }
        out = p.runs; // element-wise copy: the strings keep their buffers from the last frame
        for (TextRun& run : out) {
            run.color.a *= alpha;
            run.fontSize *= pixelsPerUnit;
        }
    }
};

void UiDrawList::Build(World& world) {
    size_t roots = 0;
    for (Canvas* c : UiRegistry::For(world).Canvases()) {
        if (c->IsDestroying() || !c->IsSortingRoot() || !c->IsDrawn()) {
            continue;
        }
        if (roots == roots_.size()) {
            roots_.emplace_back();
        }
        SortingRoot& r = roots_[roots++];
        r.canvas = c;
        r.order = c->EffectiveSortingOrder();
        r.path.clear();
        for (const Transform* t = c->transform(); t; t = t->parent()) {
            r.path.push_back(t->GetSiblingIndex());
        }
        std::reverse(r.path.begin(), r.path.end());
    }
    // Bottom first: lower sorting order, then earlier in the scene (the hit test's order reversed).
    std::sort(roots_.begin(), roots_.begin() + static_cast<std::ptrdiff_t>(roots),
              [](const SortingRoot& a, const SortingRoot& b) {
                  return a.order != b.order ? a.order < b.order : a.path < b.path;
              });
    Walk walk{*this};
    for (size_t i = 0; i < roots; ++i) {
        if (const RectTransform* rt = RectTransform::Of(roots_[i].canvas->gameObject())) {
            const Walk::State above = Walk::StateAbove(*rt);
            if (!above.clipped || !IsEmpty(above.clip)) {
                walk.Node(*rt, above, true);
            }
        }
    }
    items.resize(walk.count);
}

} // namespace engine::ui
