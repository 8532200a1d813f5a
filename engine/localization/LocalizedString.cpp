/*
 * Looks up one table entry on demand and pushes its text to the bound setters. Binding subscribes
 * to the current world's localization, whose change event leads to RefreshString and from there to
 * the setters. One subscription serves all setters of an object, and it moves when a setter is
 * bound under a different localization.
 */
#include "engine/localization/LocalizedString.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"

namespace engine {

LocalizedString::LocalizedString(std::string table, std::string key, FormatArgs args)
    : table_(std::move(table)), key_(std::move(key)), args_(std::move(args)) {}

LocalizedString::~LocalizedString() { Detach(); }

std::string LocalizedString::GetLocalizedString() const { return GetLocalizedString(args_); }

std::string LocalizedString::GetLocalizedString(const FormatArgs& args) const {
    if (!World::CurrentOrNull()) {
        Log::Warning("Localization: \"" + key_ + "\" asked for with no world running");
        return key_;
    }
    return Localization::Current().GetString(table_, key_, args);
}

std::string LocalizedString::GetLocalizedString(const std::vector<std::string>& positional) const {
    return GetLocalizedString(FormatArgs::Positional(positional));
}

LocalizedString::Token LocalizedString::Bind(Handler setter) {
    // Added before the world check, so a setter bound with no world running is kept, though it is
    // not called here.
    const Token token = setters_.Add(setter);
    if (!World::CurrentOrNull()) {
        return token;
    }
    Localization& localization = Localization::Current();
    Attach(localization);
    localization.Initialize();
    if (localization.IsInitialized()) {
        setter(GetLocalizedString());
    }
    return token;
}

void LocalizedString::Unbind(Token token) { setters_.Remove(token); }

void LocalizedString::RefreshString() {
    if (setters_.Empty()) {
        return;
    }
    setters_.Raise(GetLocalizedString());
}

void LocalizedString::Attach(Localization& localization) {
    // The pointer alone proves nothing: a new localization could be built at the old one's
    // address, so the life token must still hold too.
    if (attached_ == &localization && !attachedLife_.expired()) {
        return;
    }
    Detach();
    attached_ = &localization;
    attachedLife_ = localization.LifeToken();
    attachedToken_ = localization.OnStringsChanged.Add([this] { RefreshString(); });
}

void LocalizedString::Detach() {
    // An expired token means the localization and its event are gone, so the stored pointer must
    // not be followed.
    if (attached_ && !attachedLife_.expired()) {
        attached_->OnStringsChanged.Remove(attachedToken_);
    }
    attached_ = nullptr;
    attachedLife_.reset();
}

} // namespace engine
