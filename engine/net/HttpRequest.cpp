/*
 * Runs one HTTP GET on a worker thread and leaves the outcome in a State shared by the caller's
 * handle and that thread. Get checks the time-out and parses the address first; a refusal is
 * stored as a finished result, otherwise the thread enters Run, which drives the httplib client
 * and enforces the size and time limits while the body arrives. The worker alone writes the result
 * until it sets the done flag, so callers must see IsDone return true before reading Result.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include <httplib.h>

namespace engine {

// Once the worker starts, url and options are only read, and result belongs to the worker until
// done is set.
struct HttpRequest::State {
    std::string url;
    HttpOptions options;
    HttpResult result;
    std::atomic<bool> done{false};
    std::thread worker;
};

namespace {

// Longer than any download we would wait for; keeps the time conversions in range.
constexpr double MaxTimeoutSeconds = 24.0 * 3600.0;

// A parsed address: port holds the scheme's default unless the address names one, and target
// starts with a slash.
struct Address {
    bool https = true;
    std::string host;
    int port = 0;
    std::string target; // path and query
};

// The cast matters because isalnum is undefined for negative values, which a plain char can hold.
bool HostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

// Only what a download address needs: scheme://host[:port][/path][?query]. User names, control
// characters and spaces are refused so nothing odd reaches the request line.
std::optional<Address> ParseAddress(std::string_view url, bool allowPlainHttp, std::string& why) {
    const size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) {
        why = "the address has no scheme";
        return std::nullopt;
    }
    std::string scheme(url.substr(0, sep));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Address address;
    if (scheme == "https") {
        address.https = true;
        address.port = 443;
    } else if (scheme == "http") {
        if (!allowPlainHttp) {
            why = "plain http is not allowed";
            return std::nullopt;
        }
        address.https = false;
        address.port = 80;
    } else {
        why = "the scheme '" + scheme + "' is not supported";
        return std::nullopt;
    }
    std::string_view rest = url.substr(sep + 3);
    for (char c : rest) {
        // Compared as unsigned, bytes from 0x80 up are not mistaken for control characters, so
        // they may stand in the path or query.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            why = "the address holds spaces or control characters";
            return std::nullopt;
        }
    }
    // A fragment is meant for the client alone and is not sent. It is cut before the host is split
    // off, so "host#part" still gives "host".
    const size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) {
        rest = rest.substr(0, fragment);
    }
    // The authority ends at the first slash or question mark: "example.com:8080?x=1" gives
    // "example.com:8080" here and later the target "/?x=1". With neither present, the whole rest
    // is the authority.
    const size_t authorityEnd = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) {
        why = "the address holds a user name";
        return std::nullopt;
    }
    // Splitting at the first colon means bracketed IPv6 addresses are refused: "[::1]" leaves the
    // host "[", which HostChar rejects.
    const size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty()) {
        why = "the address has no host";
        return std::nullopt;
    }
    if (!std::all_of(host.begin(), host.end(), HostChar)) {
        why = "the host '" + std::string(host) + "' is not a host name";
        return std::nullopt;
    }
    if (colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        int port = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // The parse must use up every digit, so "80a" is refused, as are an empty port after the
        // colon, 0 and 70000.
        if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || port < 1 || port > 65535) {
            why = "the port '" + std::string(digits) + "' is not a port";
            return std::nullopt;
        }
        address.port = port;
    }
    address.host = std::string(host);
    if (target.empty()) {
        address.target = "/";
    } else if (target.front() == '?') {
        address.target = "/" + std::string(target);
    } else {
        address.target = std::string(target);
    }
    return address;
}

std::string Describe(httplib::Error error) {
    switch (error) {
    case httplib::Error::Connection:
        return "could not connect to the server";
    case httplib::Error::ConnectionTimeout:
        return "timed out while connecting";
    case httplib::Error::Read:
        return "the connection broke while reading the answer";
    case httplib::Error::Write:
        return "could not send the request";
    case httplib::Error::SSLConnection:
        return "the secure connection failed";
    case httplib::Error::SSLLoadingCerts:
        return "the trusted certificates could not be loaded";
    case httplib::Error::SSLServerVerification:
        return "the server's certificate is not trusted";
    case httplib::Error::Compression:
        return "the answer could not be decompressed";
    default:
        return "the download failed (" + httplib::to_string(error) + ")";
    }
}

std::string Seconds(double s) {
    char buffer[32];
    // Three significant digits, so 2.5 prints as "2.5" and 10.0 as "10".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, s, std::chars_format::general, 3);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

void Run(HttpRequest::State& state, const Address& address) {
    using Clock = std::chrono::steady_clock;
    const HttpOptions& options = state.options;
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options.timeoutSeconds));
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(options.timeoutSeconds));
    // httplib takes whole seconds and the remaining microseconds separately: 2.5 s becomes 2 and
    // 500000.
    const time_t sec = static_cast<time_t>(whole.count() / 1000000);
    const time_t usec = static_cast<time_t>(whole.count() % 1000000);

    std::unique_ptr<httplib::ClientImpl> client;
    if (address.https) {
        auto ssl = std::make_unique<httplib::SSLClient>(address.host, address.port);
        // The certificate chain and the host name are both checked.
        ssl->enable_server_certificate_verification(true);
        if (!options.caFile.empty()) {
            ssl->set_ca_cert_path(options.caFile);
        }
        client = std::move(ssl);
    } else {
        client = std::make_unique<httplib::ClientImpl>(address.host, address.port);
    }
    // These limits apply to each connect, read or write wait, not to their sum. A server sending
    // small pieces could stay within them for long, which is why onContent also checks the overall
    // deadline.
    client->set_connection_timeout(sec, usec);
    client->set_read_timeout(sec, usec);
    client->set_write_timeout(sec, usec);
    client->set_keep_alive(false);
    // Redirects are not followed, so a 302 ends as the failure "HTTP 302" and no address is
    // contacted that ParseAddress has not checked.
    client->set_follow_location(false);

    bool tooLarge = false;
    bool late = false;
    HttpResult& result = state.result;
    const size_t cap = options.maxBodyBytes;
    auto onResponse = [&](const httplib::Response& response) {
        // An announced length lets an oversized 2xx answer be dropped before its body is read.
        // Without a length that parses, onContent still counts the bytes that really arrive.
        if (response.status >= 200 && response.status < 300 && response.has_header("Content-Length")) {
            const std::string length = response.get_header_value("Content-Length");
            unsigned long long announced = 0;
            const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), announced);
            if (ec == std::errc{} && announced > cap) {
                tooLarge = true;
                return false;
            }
        }
        return true;
    };
    auto onContent = [&](const char* data, size_t length) {
        if (Clock::now() > deadline) {
            late = true;
            return false;
        }
        // Compares with the room left instead of adding the sizes, so the unsigned arithmetic
        // cannot wrap. With a cap of 100 and 90 bytes held, a piece of 10 fits and one of 11 is
        // refused.
        if (length > cap - std::min(cap, result.body.size())) {
            tooLarge = true;
            return false;
        }
        result.body.insert(result.body.end(), reinterpret_cast<const uint8_t*>(data),
                           reinterpret_cast<const uint8_t*>(data) + length);
        return true;
    };

    httplib::Result answer = client->Get(address.target, httplib::Headers{}, onResponse, onContent);
    const bool pastDeadline = Clock::now() >= deadline;
    // A callback that returns false makes httplib report a cancelled request, so the flags are
    // tested before the library's error to give the real reason.
    if (tooLarge) {
        result.error = "the answer is larger than " + std::to_string(cap) + " bytes";
    } else if (late || (!answer && pastDeadline)) {
        result.error = "timed out after " + Seconds(options.timeoutSeconds) + " s";
    } else if (!answer) {
        result.error = Describe(answer.error());
    } else if (answer->status < 200 || answer->status >= 300) {
        result.status = answer->status;
        result.error = "HTTP " + std::to_string(answer->status);
    } else {
        result.status = answer->status;
        result.success = true;
    }
    if (answer && !tooLarge) {
        result.status = answer->status;
    }
    // Pieces of a broken download or the page sent with an error status may have been collected; a
    // failed result carries no body.
    if (!result.success) {
        result.body.clear();
    }
}

} // namespace

std::shared_ptr<HttpRequest> HttpRequest::Get(const std::string& url, const HttpOptions& options) {
    auto state = std::make_shared<State>();
    state->url = url;
    state->options = options;
    std::shared_ptr<HttpRequest> request(new HttpRequest(state));

    std::string why;
    std::optional<Address> address;
    // Written as a negated comparison so that NaN is refused too. The upper limit must be checked
    // before Run converts the value to integer durations.
    if (!(options.timeoutSeconds > 0.0) || !std::isfinite(options.timeoutSeconds) ||
        options.timeoutSeconds > MaxTimeoutSeconds) {
        why = "the time-out is not a positive number of seconds";
    } else {
        address = ParseAddress(url, options.allowPlainHttp, why);
    }
    if (!address) {
        state->result.error = why;
        state->done.store(true, std::memory_order_release);
        return request;
    }
    // The lambda holds its own reference to the state and a copy of the address, so neither
    // depends on Get still running.
    state->worker = std::thread([state, target = *address]() {
        try {
            Run(*state, target);
        } catch (const std::exception& e) {
            // Starts from a fresh result so that no partial body or status survives the exception.
            state->result = HttpResult{};
            state->result.error = std::string("the download failed (") + e.what() + ")";
        }
        // The release store comes after the last write to result; paired with the acquire load in
        // IsDone, it makes the finished result visible to the polling thread.
        state->done.store(true, std::memory_order_release);
    });
    return request;
}

HttpRequest::HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

// A refused request has no thread to join. For the others the join must come before the state
// goes, because destroying a joinable std::thread ends the program.
HttpRequest::~HttpRequest() {
    // The request's own time-out bounds this wait.
    if (state_->worker.joinable()) {
        state_->worker.join();
    }
}

const std::string& HttpRequest::url() const { return state_->url; }

bool HttpRequest::IsDone() const { return state_->done.load(std::memory_order_acquire); }

const HttpResult& HttpRequest::Result() const { return state_->result; }

} // namespace engine
