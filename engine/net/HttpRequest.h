#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// How a download may reach its server.
struct HttpOptions {
    // PEM file of the certificates to trust; empty: the system's trusted certificates.
    std::string caFile;
    // "http://" addresses are refused unless this is set; "https://" always checks the certificate.
    bool allowPlainHttp = false;
    // The whole request, connection to last byte.
    double timeoutSeconds = 10.0;
    // A larger body ends the download as a failure.
    size_t maxBodyBytes = 16u << 20;
};

struct HttpResult {
    // A 2xx answer whose whole body arrived within the limits.
    bool success = false;
    // The answer's status, 0 when none arrived.
    int status = 0;
    std::vector<uint8_t> body;
    // Why it failed, in a few words for the log; empty on success.
    std::string error;
};

// One GET run on a thread of its own, so a slow server never holds up a frame; the main thread
// polls IsDone. A request the options refuse (bad address, plain HTTP not allowed) is done at
// once, without a thread.
class HttpRequest {
public:
    static std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const;
    bool IsDone() const;
    // Valid once IsDone.
    const HttpResult& Result() const;

    struct State;

private:
    explicit HttpRequest(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

} // namespace engine
