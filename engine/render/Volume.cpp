/*
 * Reads post-processing profiles from JSON, answers typed lookups in them and ties volumes to
 * their world's registry. FromJson checks the whole document before it hands out a profile, and
 * LoadFromFile feeds it a file's text. The getters give the caller's fallback when a key is absent
 * or of another kind. A volume uses the profile it was given until profile() swaps in a private
 * copy.
 */
#include "engine/render/Volume.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RendererRegistry.h"

namespace engine {

VolumeProfile::VolumeProfile() : settings_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

// Copies the JSON object itself, so editing a copy leaves the source alone. Declaring the copy
// operations leaves the class without moves: a std::move copies too, and settings_ stays non-null.
VolumeProfile::VolumeProfile(const VolumeProfile& other)
    : name(other.name), settings_(std::make_unique<nlohmann::json>(*other.settings_)) {}

VolumeProfile& VolumeProfile::operator=(const VolumeProfile& other) {
    if (this != &other) {
        name = other.name;
        *settings_ = *other.settings_;
    }
    return *this;
}

// Defined here because unique_ptr needs the complete JSON type to delete it, and the header has
// only its declaration.
VolumeProfile::~VolumeProfile() = default;

std::shared_ptr<VolumeProfile> VolumeProfile::FromJson(std::string_view text, std::string_view source) {
    const std::string where(source);
    // The false turns parse exceptions off: malformed text comes back as a discarded value, tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Post-processing profile " + where + " is not valid JSON");
        return nullptr;
    }
    auto fail = [&](const std::string& field) {
        Log::Error("Post-processing profile " + where + ": bad or missing field '" + field + "'");
        return nullptr;
    };
    auto profile = std::make_shared<VolumeProfile>();
    if (!doc.contains("name") || !doc["name"].is_string()) {
        return fail("name");
    }
    profile->name = doc["name"].get<std::string>();
    if (doc.contains("settings")) {
        if (!doc["settings"].is_object()) {
            return fail("settings");
        }
        for (const auto& [key, value] : doc["settings"].items()) {
            // [0, 0, 0, 1] passes as a colour; [0, 0] or a string fails the whole profile, not
            // just that setting.
            const bool colour = value.is_array() && (value.size() == 3 || value.size() == 4) &&
                                std::all_of(value.begin(), value.end(), [](const nlohmann::json& v) { return v.is_number(); });
            if (!value.is_number() && !value.is_boolean() && !colour) {
                return fail("settings." + key);
            }
        }
        profile->settings() = doc["settings"];
    }
    return profile;
}

std::shared_ptr<VolumeProfile> VolumeProfile::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot read post-processing profile '" + path + "'");
        return nullptr;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return FromJson(buffer.str(), path);
}

bool VolumeProfile::Has(std::string_view key) const { return settings_->contains(std::string(key)); }

// A JSON flag is not a number, so true read through here gives the fallback, not 1.
float VolumeProfile::GetFloat(std::string_view key, float fallback) const {
    auto it = settings_->find(std::string(key));
    return it != settings_->end() && it->is_number() ? it->get<float>() : fallback;
}

bool VolumeProfile::GetBool(std::string_view key, bool fallback) const {
    auto it = settings_->find(std::string(key));
    return it != settings_->end() && it->is_boolean() ? it->get<bool>() : fallback;
}

Color VolumeProfile::GetColor(std::string_view key, Color fallback) const {
    auto it = settings_->find(std::string(key));
    if (it == settings_->end() || !it->is_array() || it->size() < 3) {
        return fallback;
    }
    const nlohmann::json& c = *it;
    return Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f};
}

void Volume::OnEnable() { RendererRegistry::Of(*gameObject()->world()).Add(this); }

void Volume::OnDisable() {
    if (RendererRegistry* registry = RendererRegistry::Find(*gameObject()->world())) {
        registry->Remove(this);
    }
}

std::shared_ptr<VolumeProfile> Volume::profile() {
    if (!sharedProfile) {
        return nullptr;
    }
    // Holds on the first call and again after another sharedProfile is assigned. Otherwise both
    // pointers share one copy, so repeated calls return the same object. Storing the copy in
    // sharedProfile lets readers of that field see edits to it, while other holders of the
    // original are untouched.
    if (instance_ != sharedProfile) {
        instance_ = std::make_shared<VolumeProfile>(*sharedProfile);
        instance_->name = sharedProfile->name + " (Instance)";
        sharedProfile = instance_;
    }
    return instance_;
}

} // namespace engine
