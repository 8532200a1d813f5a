/*
 * Fills an option button from a product and reports clicks on it. SetProduct stores the pointer in
 * data and refreshes label and picture; the listener added by SetOnClick reads data at click time,
 * so the two may be called in either order and a later product needs no new listener.
 */
#include "designer/GeneralProductButton.h"

#include <utility>

#include "core/LocalizationManager.h"
#include "core/catalogue/GeneralProduct.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerTextureData.h"
#include "engine/content/Registration.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<GeneralProductButton>("GeneralProductButton")
                              .Field("text", &GeneralProductButton::text)
                              .Field("button", &GeneralProductButton::button)
                              .Field("image", &GeneralProductButton::image);
} // namespace

engine::ui::RectTransform* GeneralProductButton::RectTransform() const { return engine::ui::RectTransform::Of(gameObject()); }

void GeneralProductButton::SetProduct(GeneralProduct* product) {
    data = product;
    if (text) {
        std::string name;
        if (product) {
            // Paints and floor textures answer with their shown name; localizing it again would
            // look it up as a key.
            const bool shownName = dynamic_cast<DesignerColorData*>(product) || dynamic_cast<DesignerTextureData*>(product);
            // Without a product the name stays empty, so a reused button loses its old label.
            name = shownName ? product->GetName() : LocalizationManager::GetLocalizedString(product->GetName());
        }
        text->SetText(std::move(name));
    }
    if (image) {
        image->sprite = product ? product->ProductSprite() : nullptr;
    }
}

void GeneralProductButton::SetOnClick(std::function<void(GeneralProduct*)> onClick) {
    if (!button) {
        return;
    }
    // Clearing first keeps a second call from leaving two listeners that both fire on one click.
    button->onClick.Clear();
    clickToken_ = button->onClick.Add([this, onClick = std::move(onClick)] {
        // An empty function is accepted and makes the click do nothing.
        if (onClick) {
            onClick(data);
        }
    });
}

void GeneralProductButton::OnDestroy() {
    // The listener holds this button; a button object that outlives it must not call it.
    if (button && clickToken_ != 0) {
        // The token is zero until SetOnClick has added a listener, so there is nothing to remove
        // before that.
        button->onClick.Remove(clickToken_);
    }
    clickToken_ = 0;
}

} // namespace shopfloor
