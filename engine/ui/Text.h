#pragma once
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

// A text element. The text keeps its rich-text tags as written; Runs() and GetParsedText() read
// it as a reader would see it (upper-cased when upperCase is set).
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 36.0f;
    bool richText = true;
    bool isRightToLeftText = false;
    bool upperCase = false;

    void SetText(std::string value) { text = std::move(value); }
    std::vector<TextRun> Runs() const;
    std::string GetParsedText() const;
};

} // namespace engine::ui
