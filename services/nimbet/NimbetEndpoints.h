#pragma once
#include <cstddef>
#include <string>

#include "engine/net/HttpRequest.h"

namespace nimbet {

// Where the library's services live and how their downloads are bounded: read from
// "settings/nimbet.json" in the content folder when the library starts. The maker's hosts are
// settings, not code; the shipped file leaves them empty, and the library then runs its default
// behaviour. The command line may name a host and a certificate file instead (a test's server).
class NimbetEndpoints {
public:
    static constexpr const char* SettingsPath = "settings/nimbet.json";

    // "https://host[:port]" of the content-delivery service, the test server and the maker's web site.
    static inline std::string ContentHost;
    static inline std::string TestHost;
    static inline std::string WebHost;
    // Certificates, plain HTTP, time-out (10 s) and size cap of every download.
    static inline engine::HttpOptions Http;
    // The content cache's bound, all files together.
    static inline size_t CacheMaxBytes = 64u << 20;

    // Reads the settings file (once per run; a missing or broken file is logged and leaves the
    // defaults), then applies the overrides.
    static void Load();
    // From the command line; win over the file.
    static void OverrideContentHost(const std::string& host);
    static void OverrideCaFile(const std::string& file);

    // "https://host[:port]" (or "http://host[:port]" when plain HTTP is allowed), with no path.
    static bool IsValidHost(const std::string& host, bool allowPlainHttp);

    // The addresses, "{0}" left for the caller.
    static std::string ConfigUrlTemplate();            // ContentHost + "/{0}/config.json"
    static std::string TestServerPathTemplate();       // TestHost + "/{0}"
    static std::string ProductionServerPathTemplate(); // ContentHost + "/{0}"
    static std::string PrivacyPolicyURL();             // WebHost + "/privacy_policy"

    // Back to the defaults, no overrides, the file to be read again.
    static void Reset();
};

} // namespace nimbet
