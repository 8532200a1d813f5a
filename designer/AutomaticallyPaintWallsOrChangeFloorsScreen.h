#pragma once
#include <functional>
#include <string>

#include "core/ui/BaseUIScreen.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class RectTransform;
class Text;
} // namespace engine::ui

namespace shopfloor {

// The offer to paint every wall or change every floor of the target room at once, for premium or
// for a rewarded video. The manager fills the context, shows and hides the screen.
class AutomaticallyPaintWallsOrChangeFloorsScreen : public BaseUIScreen {
public:
    struct Context {
        bool IsWalls = false;
        std::string Text;
        int PremiumPrice = 0;
        std::function<void()> OnPremiumClick;
        std::function<void()> OnAdClick;
    };

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> text;
    engine::Handle<engine::ui::Text> premiumPriceText;
    // Authored for the layout; nothing reads it.
    engine::Handle<engine::ui::RectTransform> ToShift;

    // ---- State ------------------------------------------------------------------------------
    Context context;

    void SetContext(const Context& c);
    bool IsAboutWalls() const;
    void Show() override;
    void OnPremiumButtonClick();
    void OnAdButtonClick();
};

} // namespace shopfloor
