#pragma once
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class World;
struct Sprite;
} // namespace engine

namespace engine::ui {

class Canvas;

// One widget as it is drawn this frame, in screen pixels (origin bottom-left, y up).
struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    // The widget's screen rectangle.
    Rect rect;
    // The colour it is drawn in, alpha already multiplied by the canvas groups above it.
    Color color = Colors::white;
    // Draw only inside clip (the masks above it, intersected) when clipped is set.
    bool clipped = false;
    Rect clip;

    // Image: the sprite (null: a plain rectangle) and how much of it shows, from the left.
    const Sprite* sprite = nullptr;
    float fillAmount = 1.0f;

    // Text: its runs as a reader sees them (tags parsed, upper-cased when asked), each run's
    // colour with the item's alpha applied and its size in screen pixels.
    std::vector<TextRun> runs;
    bool rightToLeft = false;
};

// What the widget layer draws in one frame, in draw order: canvases by sorting order (equal orders
// in scene order), the widgets of each in hierarchy order. Widgets of a disabled or inactive
// canvas, disabled graphics, fully transparent ones and those clipped away are left out.
struct UiDrawList {
    std::vector<UiDrawItem> items;

    // Fills the list from the world's canvases (the previous content is replaced).
    void Build(World& world);

private:
    struct Walk; // the traversal of one sorting group, in the .cpp

    // Kept from frame to frame so a steady HUD builds without allocating.
    struct SortingRoot {
        Canvas* canvas = nullptr;
        int order = 0;
        std::vector<int> path; // sibling indices from the scene root: equal orders draw in scene order
    };
    // What the text of item slot i was parsed from last time, and the runs it gave (before the
    // item's alpha and the pixel scale are applied): an unchanged label is not parsed again.
    struct ParsedText {
        bool valid = false;
        std::string source;
        Color base;
        float fontSize = 0.0f;
        bool richText = false;
        bool upperCase = false;
        std::vector<TextRun> runs;
    };
    std::vector<SortingRoot> roots_;
    std::vector<ParsedText> parsed_;
};

} // namespace engine::ui
