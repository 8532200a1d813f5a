#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A post-processing look: named settings authored as JSON content,
//   {"name": "Hairing", "settings": {"bloom.intensity": 0.8, "vignette.color": [0, 0, 0, 1],
//                                    "depthOfField.active": true}}
// Settings are numbers, flags or colours ([r, g, b] or [r, g, b, a]).
class VolumeProfile {
public:
    std::string name;

    VolumeProfile();
    VolumeProfile(const VolumeProfile& other);
    VolumeProfile& operator=(const VolumeProfile& other);
    ~VolumeProfile();

    // The settings by key, a JSON object; held apart so that this header needs only the JSON
    // library's declarations.
    nlohmann::json& settings() { return *settings_; }
    const nlohmann::json& settings() const { return *settings_; }

    // Null, with one log line naming the source and the field, when the data is bad.
    static std::shared_ptr<VolumeProfile> FromJson(std::string_view text, std::string_view source = "profile");
    static std::shared_ptr<VolumeProfile> LoadFromFile(const std::string& path);

    bool Has(std::string_view key) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    Color GetColor(std::string_view key, Color fallback = Color{}) const;

private:
    std::unique_ptr<nlohmann::json> settings_;
};

// Where post-processing applies (everywhere when global) and with which profile. sharedProfile is
// the profile as given; profile() gives this volume its own copy the first time it is asked for.
class Volume : public Behaviour {
public:
    bool isGlobal = true;
    float weight = 1.0f;
    float priority = 0.0f;
    std::shared_ptr<VolumeProfile> sharedProfile;

    std::shared_ptr<VolumeProfile> profile();
    bool HasInstantiatedProfile() const { return instance_ != nullptr && instance_ == sharedProfile; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<VolumeProfile> instance_;
};

} // namespace engine
