/*
 * Chooses one promotion at random among the videos that have showings left and have not expired,
 * joins it with its still image, and spends every video of a clicked target. FeedWithAssets fills
 * the list that CrossPromoAdClicked searches, so a click before the first feed spends nothing. The
 * short-lived CrossPromoData objects made here work on the preferences, so the current promotion
 * sees their changes.
 */
#include "services/nimbet/crosspromo/CrossPromoManager.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "services/nimbet/ListExtensions.h"
#include "services/nimbet/Logger.h"
#include "services/nimbet/TimeUtils.h"

namespace nimbet::CrossPromo {

namespace {
constexpr std::string_view VideoPrefix = "crosspromo_";
constexpr std::string_view StillPrefix = "crosspromostatic_";
} // namespace

void CrossPromoManager::FeedWithAssets(const std::vector<Content::ContentAsset>& assets) {
    const int64_t now = TimeUtils::NowSeconds();
    std::vector<Content::ContentAsset> candidates;
    for (const Content::ContentAsset& asset : assets) {
        if (asset.Type != Config::ContentType::Video || !asset.Id.starts_with(VideoPrefix)) {
            continue;
        }
        // Kept even when spent or expired, since a click has to reach every video of its target. A
        // further feed adds to the list and does not clear it.
        _assets.push_back(asset);
        // Constructing this can write: a new or updated video receives its full set of showings
        // before the counter is read below.
        const CrossPromoData data(asset);
        // A ValidTo of the current second has already run out.
        if (data.ShowCounter() > 0 && (asset.ValidTo == 0 || asset.ValidTo > now)) {
            candidates.push_back(asset);
        }
    }

    if (!candidates.empty()) {
        _currentPromoData = std::make_shared<CrossPromoData>(ListExtensions::RandomItem(candidates));
        // The video crosspromo_abc looks for the still crosspromostatic_abc. Candidates have
        // passed the prefix test, so substr stays in range.
        const std::string stillId = std::string(StillPrefix) + _currentPromoData->PrefId().substr(VideoPrefix.size());
        const auto still = std::find_if(assets.begin(), assets.end(),
                                        [&](const Content::ContentAsset& a) { return a.Id == stillId; });
        // A still of another type (an animation, say) is no still.
        if (still != assets.end() && still->Type == Config::ContentType::Image) {
            std::string error = "no bytes";
            auto texture = still->Bytes ? engine::Texture2D::Decode(*still->Bytes, &error) : nullptr;
            if (texture) {
                _currentPromoData->StaticFrame = std::move(texture);
            } else {
                // The promotion stays valid without its still.
                Logger::Error("Couldn't extract a texture from asset " + stillId + ": " + error);
            }
        }
    }

    // Raised without a candidate too, so listeners have to check Ready or the pointer from
    // GetPromoData.
    OnInitialized.Raise();
}

std::shared_ptr<CrossPromoData> CrossPromoManager::GetPromoData() { return _currentPromoData; }

void CrossPromoManager::CrossPromoAdClicked(const std::shared_ptr<CrossPromoData>& data) {
    if (!data) {
        Logger::Error("Cross Promo Data in CrossPromoAdClicked function is null");
        return;
    }
    // Every promotion of the same target is spent until a newer version of it arrives.
    const std::string target = data->VideoAsset.TargetUrl;
    for (const Content::ContentAsset& video : _assets) {
        if (video.TargetUrl == target) {
            // The constructor first stores the video's versions if they were behind, and only then
            // is the 0 written. Later objects with the same versions therefore find them current
            // and leave the 0 alone.
            CrossPromoData(video).SetShowCounter(0);
        }
    }
}

} // namespace nimbet::CrossPromo
