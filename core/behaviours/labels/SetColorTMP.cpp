#include "core/behaviours/labels/SetColorTMP.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace shopfloor {

void SetColorTMP::Awake() {
    if (!text) {
        text.Reset(GetComponent<engine::ui::Text>());
    }
}

void SetColorTMP::SetColor(int index) {
    // A wrong index in an authored event is a content mistake; say so rather than read past the list.
    if (index < 0 || index >= static_cast<int>(colors.size())) {
        engine::Log::Error("SetColorTMP on " + name() + ": no colour " + std::to_string(index));
        return;
    }
    if (engine::ui::Text* t = text.Get()) {
        t->color = colors[static_cast<size_t>(index)];
    }
}

namespace {
const auto reg = engine::RegisterComponent<SetColorTMP>("SetColorTMP")
                     .Field("colors", &SetColorTMP::colors)
                     .Field("text", &SetColorTMP::text)
                     .Method("SetColor", &SetColorTMP::SetColor);
} // namespace

} // namespace shopfloor
