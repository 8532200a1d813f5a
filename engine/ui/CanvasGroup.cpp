/*
 * Combines the settings of the groups found from an object up to the root, or up to one that
 * ignores its parents. The walk is repeated on each query, so changed fields count at once.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Calls f on each enabled group from the object up, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject* go, F&& f) {
    // A disabled group is passed over completely, and its ignoreParentGroups does not stop the
    // walk either.
    for (; go; go = go->Parent()) {
        CanvasGroup* g = go->GetComponent<CanvasGroup>();
        if (g && g->enabled()) {
            f(*g);
            if (g->ignoreParentGroups) {
                return;
            }
        }
    }
}

} // namespace

// Alphas of 0.5 and 0.8 give 0.4. Without a group, or for a null object, the result is 1.
float CanvasGroup::AlphaAt(const GameObject* go) {
    float a = 1.0f;
    ForEachGroup(go, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* go) {
    bool v = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { v = v && g.interactable; });
    return v;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* go) {
    bool v = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
    return v;
}

void CanvasGroup::Awake() { AttachPart(gameObject(), this, &RectTransform::Parts::group); }
void CanvasGroup::OnDestroy() { DetachPart(gameObject(), this, &RectTransform::Parts::group); }

} // namespace engine::ui
