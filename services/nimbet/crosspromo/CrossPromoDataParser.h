#pragma once
#include <memory>

#include "engine/core/Event.h"
#include "services/nimbet/content/ContentAsset.h"
#include "services/nimbet/crosspromo/CrossPromoData.h"

namespace nimbet::CrossPromo {

// Turns one cached asset into a promotion: a video as it is, an image decoded into the still.
class CrossPromoDataParser {
public:
    // The promotion made, or null when an image did not decode.
    engine::Event<std::shared_ptr<CrossPromoData>> OnFinishedParsing;

    // Other asset types raise nothing.
    void Parse(const Content::ContentAsset& asset);
};

} // namespace nimbet::CrossPromo
