#pragma once
#include <memory>
#include <string>

#include "engine/ui/UiDrawList.h"

namespace engine::display {

class TextureCache;

// Draws a frame's widgets over whatever the bound framebuffer holds: images (sprite, colour,
// fill), text in a Debian font through FreeType with the rich-text runs' colour, size and bold
// and the inline sprites, each clipped to its masks, alpha-blended in list order.
class UiRenderer {
public:
    explicit UiRenderer(TextureCache& textures);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Builds the shaders and opens the fonts; false, with the reason, when neither can be had.
    bool Init(std::string* error);
    // Draws into the bound framebuffer, whose size is width x height pixels.
    void Draw(const ui::UiDrawList& list, int width, int height);

    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int lastDrawCalls_ = 0;
};

} // namespace engine::display
