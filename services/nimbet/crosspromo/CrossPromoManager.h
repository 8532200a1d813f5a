#pragma once
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "services/nimbet/content/ContentAsset.h"
#include "services/nimbet/crosspromo/CrossPromoData.h"

namespace nimbet::CrossPromo {

// Picks one promotion video per run among the cached ones, limits how often each is shown and
// stops showing one once it has been clicked.
class CrossPromoManager {
public:
    engine::Event<> OnInitialized;

    bool Ready() const { return _currentPromoData != nullptr; }
    void FeedWithAssets(const std::vector<Content::ContentAsset>& assets);
    // The current promotion, null without one. Fetching counts nothing: whoever shows it calls
    // RegisterShown on it.
    std::shared_ptr<CrossPromoData> GetPromoData();
    void CrossPromoAdClicked(const std::shared_ptr<CrossPromoData>& data);

private:
    std::shared_ptr<CrossPromoData> _currentPromoData;
    std::vector<Content::ContentAsset> _assets;
};

} // namespace nimbet::CrossPromo
