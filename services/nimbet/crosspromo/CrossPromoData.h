#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"
#include "services/nimbet/content/ContentAsset.h"

namespace nimbet::CrossPromo {

// One promotion: its video and an optional still image. Its counters live in the device's
// preferences under the video's id, so they outlive runs.
class CrossPromoData {
public:
    // Brings the stored counters up to date with the video's versions.
    // A counter or version counts as stored only when its key holds a readable value, so that a
    // version 0 (an entry without versions) is a version like any other.
    explicit CrossPromoData(Content::ContentAsset videoAsset);

    Content::ContentAsset VideoAsset;
    std::shared_ptr<engine::Texture2D> StaticFrame;

    const std::string& PrefId() const { return VideoAsset.Id; }
    int ShowCounter() const;
    void SetShowCounter(int value);
    int64_t FileTimestamp() const;
    void SetFileTimestamp(int64_t value);
    int64_t MetaTimestamp() const;
    void SetMetaTimestamp(int64_t value);

    // The promotion was shown once: one showing fewer left.
    void RegisterShown();

private:
    bool StoredVersionsCurrent() const;
};

} // namespace nimbet::CrossPromo
