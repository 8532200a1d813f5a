/*
 * Builds a promotion from one asset and hands it over through the event instead of a return value.
 * An image's promotion is made from the image asset itself, so its counters lie under the image's
 * id.
 */
#include "services/nimbet/crosspromo/CrossPromoDataParser.h"

#include <string>

#include "services/nimbet/Logger.h"

namespace nimbet::CrossPromo {

void CrossPromoDataParser::Parse(const Content::ContentAsset& asset) {
    switch (asset.Type) {
    case Config::ContentType::Video:
        OnFinishedParsing.Raise(std::make_shared<CrossPromoData>(asset));
        break;
    case Config::ContentType::Image: {
        // This text remains the reason when the asset has no bytes and Decode is not called.
        std::string error = "no bytes";
        auto texture = asset.Bytes ? engine::Texture2D::Decode(*asset.Bytes, &error) : nullptr;
        if (!texture) {
            Logger::Error("Couldn't extract a texture from asset " + asset.Id + ": " + error);
            OnFinishedParsing.Raise(nullptr);
            break;
        }
        // Made only once the texture exists, because the constructor may write to the preferences;
        // an image that fails to decode leaves no counters there.
        auto data = std::make_shared<CrossPromoData>(asset);
        data->StaticFrame = std::move(texture);
        OnFinishedParsing.Raise(data);
        break;
    }
    default:
        break;
    }
}

} // namespace nimbet::CrossPromo
