#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/localization/TextFormat.h"

namespace engine {

class Localization;

// A reference to one entry of a string table, with its arguments. Its text is looked up in the
// current world's selected locale whenever it is asked for; text setters bound to it are called
// with the new text once the localization has initialised and after every change of locale.
class LocalizedString {
public:
    using Handler = std::function<void(const std::string&)>;
    using Token = Event<const std::string&>::Token;

    LocalizedString(std::string table, std::string key, FormatArgs args = {});
    ~LocalizedString();
    LocalizedString(const LocalizedString&) = delete;
    LocalizedString& operator=(const LocalizedString&) = delete;

    const std::string& table() const { return table_; }
    const std::string& key() const { return key_; }
    const FormatArgs& arguments() const { return args_; }
    // New arguments take effect on the next lookup; call RefreshString to push them to setters.
    void SetArguments(FormatArgs args) { args_ = std::move(args); }

    std::string GetLocalizedString() const;
    // With these arguments in place of the stored ones.
    std::string GetLocalizedString(const FormatArgs& args) const;
    std::string GetLocalizedString(const std::vector<std::string>& positional) const;

    // Binds a text setter: it is called at once when the localization has initialised (else
    // when it does) and again after every change of locale, until unbound or this is destroyed.
    Token Bind(Handler setter);
    void Unbind(Token token);
    // Calls every bound setter with the current text.
    void RefreshString();

private:
    void Attach(Localization& localization);
    void Detach();

    std::string table_;
    std::string key_;
    FormatArgs args_;
    Event<const std::string&> setters_;
    Localization* attached_ = nullptr;
    std::weak_ptr<void> attachedLife_;
    uint64_t attachedToken_ = 0;
};

} // namespace engine
