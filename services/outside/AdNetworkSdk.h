#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace shopfloor::services {

// What an advert of the ad networks does, as the host (or a test) chooses.
enum class AdOutcome {
    // Loads, and plays to its end when shown.
    Shown,
    // Loads, and fails while it is shown.
    Failed,
    // Loads, and the player closes it before its end.
    Skipped,
    // Never loads: the network has no advert to give.
    NoneAvailable
};

// An ad network's SDK as this build has it: adverts load and play in the engine, each answer a
// few frames after the call, on the main thread, with the outcome the host setting chooses. One
// instance per network name ("unity_ads", "applovin_maxsdk").
class AdNetworkSdk {
public:
    using Done = std::function<void()>;
    // An advert that ended on screen: skipped when the player closed it before its end.
    using Ended = std::function<void(bool skipped)>;
    using Failure = std::function<void(const std::string& error)>;

    // Host settings, shared by every network.
    static void SetOutcome(AdOutcome outcome);
    static AdOutcome Outcome();
    // Frames each answer takes (at least 1).
    static void SetAnswerFrames(int frames);
    static int AnswerFrames();

    static AdNetworkSdk& Get(const std::string& network);
    // Back to the default settings and networks that were never started.
    static void Reset();

    // onInitialized runs on a later frame.
    void Start(Done onInitialized);
    bool IsInitialized() const { return initialized; }
    void Load(const std::string& unit, Done onLoaded, Failure onFailed);
    bool IsReady(const std::string& unit) const;
    bool IsShowing() const { return showing; }
    // Plays the unit's loaded advert; it ends later with one of the two callbacks.
    void Show(const std::string& unit, Ended onEnded, Failure onFailed);
    // How many loads were asked for, successful or not.
    int loads = 0;

    // Privacy settings the consent flow pushes.
    void SetMetaData(const std::string& name, const std::string& key, const std::string& value) {
        metaData[name][key] = value;
    }
    std::map<std::string, std::map<std::string, std::string>> metaData;
    bool hasUserConsent = false;
    bool doNotSell = false;

    // The unit of the banner on screen (shown at the bottom on black), empty while none is.
    std::string banner;

    bool initialized = false;
    bool showing = false;
    // Every unit shown, in order.
    std::vector<std::string> shows;

private:
    // Answers look the network up again by name: a reset between runs leaves no stale instance.
    std::string name_;
    std::map<std::string, bool> ready_;
};

} // namespace shopfloor::services
