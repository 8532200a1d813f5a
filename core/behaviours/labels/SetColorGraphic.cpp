#include "core/behaviours/labels/SetColorGraphic.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"

namespace shopfloor {

void SetColorGraphic::Awake() {
    if (!graphic) {
        graphic.Reset(GetComponent<engine::ui::Graphic>());
    }
}

void SetColorGraphic::SetColor(int index) {
    // A wrong index in an authored event is a content mistake; say so rather than read past the list.
    if (index < 0 || index >= static_cast<int>(colors.size())) {
        engine::Log::Error("SetColorGraphic on " + name() + ": no colour " + std::to_string(index));
        return;
    }
    if (engine::ui::Graphic* t = graphic.Get()) {
        t->color = colors[static_cast<size_t>(index)];
    }
}

namespace {
const auto reg = engine::RegisterComponent<SetColorGraphic>("SetColorGraphic")
                     .Field("colors", &SetColorGraphic::colors)
                     .Field("graphic", &SetColorGraphic::graphic)
                     .Method("SetColor", &SetColorGraphic::SetColor);
} // namespace

} // namespace shopfloor
