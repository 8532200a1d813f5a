/*
 * Runs real HTTP requests against a server on the loopback interface and checks how each one ends.
 * Get returns a request whose worker runs in the background, unless the address or options are
 * refused, in which case it is finished on return. Await polls until it is done and hands back its
 * result, which belongs to the request, so the request must outlive the reference. The server
 * counts hits per path, which shows whether anything was sent. Time bounds are loose, lying
 * between the request's own time-out and the much longer time the server would take.
 */
#include "engine/net/HttpRequest.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LoopbackServer.h"

namespace {

using engine::HttpOptions;
using engine::HttpRequest;
using engine::HttpResult;
using shopfloor::testing::LoopbackServer;
using Clock = std::chrono::steady_clock;

// Lets the worker run until the request ends. The request's own time-out ends it; the bound here
// only keeps a broken time-out from hanging the test run.
const HttpResult& Await(const HttpRequest& request, double timeoutSeconds) {
    // Ten seconds of grace beyond the request's own time-out, so on a slow machine the request
    // still gets to report its own error first.
    const auto giveUp = Clock::now() + std::chrono::duration<double>(timeoutSeconds + 10.0);
    while (!request.IsDone() && Clock::now() < giveUp) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(request.IsDone()) << request.url() << " did not end within its time-out";
    return request.Result();
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Makes the client accept this server's certificate, which the default options do not.
HttpOptions Trusting(const LoopbackServer& server) {
    HttpOptions options;
    options.caFile = server.CaFile();
    return options;
}

// Fills the body with a repeatable pattern: 3, 10, 17 and so on. As 7 is odd, any 256 bytes in a
// row hold each value once, so zeros occur too, first at index 219 (219 * 7 + 3 = 1536 = 6 * 256).
// Code that treats the body as text would cut it there.
std::string Binary(size_t size) {
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        body[i] = static_cast<char>((i * 7 + 3) % 256);
    }
    return body;
}

// One row of the table below: what the server sends, the size cap the client sets, and how the
// request should end. The name also becomes part of the path, so names must differ for the hit
// counts to stay separate.
struct Answer {
    const char* name;
    std::string body;
    int status;
    size_t cap;
    bool success;
    std::string error;
};

// Everything the server can answer, through a certificate the client was told to trust.
TEST(HttpRequestTest, AnswersOfATrustedServer) {
    LoopbackServer server;
    // The pair 4096 and 4097 pins the cap as inclusive. Among the statuses, 204 counts as success,
    // while 302 is reported as an error instead of being followed.
    const std::vector<Answer> cases = {
        {"text", "{\"a\":1}", 200, 16u << 20, true, ""},
        {"binary with zeros", Binary(70000), 200, 16u << 20, true, ""},
        {"empty", "", 200, 16u << 20, true, ""},
        {"no content status", "", 204, 16u << 20, true, ""},
        {"exactly the cap", Binary(4096), 200, 4096, true, ""},
        {"one byte over the cap", Binary(4097), 200, 4096, false, "the answer is larger than 4096 bytes"},
        {"far over the cap", Binary(3u << 20), 200, 1000, false, "the answer is larger than 1000 bytes"},
        {"not found", "missing", 404, 16u << 20, false, "HTTP 404"},
        {"server error", "oops", 500, 16u << 20, false, "HTTP 500"},
        {"redirect not followed", "", 302, 16u << 20, false, "HTTP 302"},
    };
    for (const Answer& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/case/" + std::string(c.name);
        // Registered with plain spaces, although the request carries them encoded: the server
        // looks up the decoded path.
        server.Serve(path, c.body, c.status);
        HttpOptions options = Trusting(server);
        options.maxBodyBytes = c.cap;
        // Spaces in the path are refused, so the address carries them encoded.
        std::string encoded = path;
        // Each round replaces the first space left, and the replacement holds none, so the loop
        // ends. "/case/not found" becomes "/case/not%20found".
        for (size_t at = encoded.find(' '); at != std::string::npos; at = encoded.find(' ')) {
            encoded.replace(at, 1, "%20");
        }
        const auto request = HttpRequest::Get(server.BaseUrl() + encoded, options);
        const HttpResult& result = Await(*request, options.timeoutSeconds);
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.error, c.error);
        if (c.success) {
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.body, Bytes(c.body));
        } else {
            EXPECT_TRUE(result.body.empty()) << "a failed download keeps no bytes";
            // The status is compared only when it is the cause of the failure; for an answer over
            // the cap the test leaves it open.
            if (c.error.rfind("HTTP", 0) == 0) {
                EXPECT_EQ(result.status, c.status);
            }
        }
        EXPECT_EQ(server.Hits(path), 1) << "one attempt, no retry";
    }
}

TEST(HttpRequestTest, QueryAndLocalhostNameReachTheServer) {
    LoopbackServer server;
    server.Serve("/app/config.json", "cfg");
    // The first address adds a query and a fragment, the second uses the host name instead of the
    // number. Both must land on the same path, hence two hits below, and the certificate must be
    // valid for both names.
    for (const std::string& url : {server.BaseUrl() + "/app/config.json?v=2#top",
                                  "https://localhost:" + std::to_string(server.Port()) + "/app/config.json"}) {
        SCOPED_TRACE(url);
        const auto request = HttpRequest::Get(url, Trusting(server));
        const HttpResult& result = Await(*request, 10.0);
        EXPECT_TRUE(result.success) << result.error;
        EXPECT_EQ(result.body, Bytes("cfg"));
    }
    EXPECT_EQ(server.Hits("/app/config.json"), 2);
}

TEST(HttpRequestTest, AHungAnswerEndsAtTheRequestsOwnDeadline) {
    LoopbackServer server;
    // The server would hold the answer for 30 s, so an end within 5 s can only come from the
    // client's 0.5 s time-out.
    server.Hang("/slow", 30.0);
    HttpOptions options = Trusting(server);
    options.timeoutSeconds = 0.5;
    const auto start = Clock::now();
    const auto request = HttpRequest::Get(server.BaseUrl() + "/slow", options);
    const HttpResult& result = Await(*request, options.timeoutSeconds);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, "timed out after 0.5 s");
    // Zero stands for no answer: the time ran out before a status arrived.
    EXPECT_EQ(result.status, 0);
    EXPECT_LT(SecondsSince(start), 5.0);
}

TEST(HttpRequestTest, ATricklingServerStillEndsByTheDeadline) {
    LoopbackServer server;
    // 2000 bytes at 16 every 0.05 s take over 6 s; no single read waits long enough to time out.
    server.Trickle("/drip", std::string(2000, 'd'), 0.05);
    HttpOptions options = Trusting(server);
    options.timeoutSeconds = 1.0;
    const auto start = Clock::now();
    const auto request = HttpRequest::Get(server.BaseUrl() + "/drip", options);
    const HttpResult& result = Await(*request, options.timeoutSeconds);
    // The deadline covers the whole transfer. A limit on each read would start afresh with every
    // piece and let this download finish successfully.
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, "timed out after 1 s");
    // The pieces that came in before the deadline are dropped, not handed out as a short body.
    EXPECT_TRUE(result.body.empty());
    EXPECT_LT(SecondsSince(start), 4.0);

    // A trickle that ends in time is whole.
    server.Trickle("/short", std::string(40, 's'), 0.01);
    // 40 bytes need only three pieces, far inside the default time-out, and must be joined without
    // loss.
    const auto whole = HttpRequest::Get(server.BaseUrl() + "/short", Trusting(server));
    const HttpResult& done = Await(*whole, 10.0);
    EXPECT_TRUE(done.success) << done.error;
    EXPECT_EQ(done.body, Bytes(std::string(40, 's')));
}

TEST(HttpRequestTest, DroppingARequestInFlightWaitsOnlyForItsTimeOut) {
    LoopbackServer server;
    server.Hang("/slow", 30.0);
    HttpOptions options = Trusting(server);
    options.timeoutSeconds = 0.5;
    const auto start = Clock::now();
    {
        // The inner scope destroys the request while its worker still waits for the answer. The
        // elapsed time is read after that, so it includes whatever the destructor waits for.
        const auto request = HttpRequest::Get(server.BaseUrl() + "/slow", options);
        EXPECT_FALSE(request->IsDone());
    }
    // Above the 0.5 s time-out and far below the 30 s hang: dropping a request may wait for the
    // first but not for the second.
    EXPECT_LT(SecondsSince(start), 5.0);
}

TEST(HttpRequestTest, StoppingTheServerEndsAHangingAnswer) {
    // Held by pointer so that the test can destroy the server while the request is still alive.
    auto server = std::make_unique<LoopbackServer>();
    server->Hang("/slow", 60.0);
    HttpOptions options = Trusting(*server);
    options.timeoutSeconds = 30.0;
    const auto request = HttpRequest::Get(server->BaseUrl() + "/slow", options);
    // Waits until the request has reached the server, otherwise the stop would not meet a hanging
    // answer. The IsDone check ends the loop if the request fails before it gets there.
    while (server->Hits("/slow") == 0 && !request->IsDone()) {
        std::this_thread::yield();
    }
    const auto start = Clock::now();
    server.reset();
    // The outcome is left unchecked, as only the moment of ending matters here. Ten seconds is
    // well under both the 30 s time-out and the 60 s hang, so neither can be what ended it.
    Await(*request, options.timeoutSeconds);
    EXPECT_LT(SecondsSince(start), 10.0) << "the server's stop must wake its hanging answers";
}

TEST(HttpRequestTest, AServerTheClientDoesNotTrustIsRefused) {
    LoopbackServer server;
    server.Serve("/x", "secret");
    // Runs only to provide a real, loadable certificate that does not vouch for the first server.
    LoopbackServer other;
    struct Case {
        const char* name;
        std::string caFile;
        std::string error;
    };
    const std::string untrusted = "the server's certificate is not trusted";
    // The first two cases load their certificates and then reject the server's; the third fails
    // while loading, so its error differs. None may fall back to an unverified connection.
    for (const Case& c : {Case{"system store only", "", untrusted},
                          Case{"another server's certificate", other.CaFile(), untrusted},
                          Case{"a certificate file that is not there", server.CaFile() + ".missing",
                               "the trusted certificates could not be loaded"}}) {
        SCOPED_TRACE(c.name);
        HttpOptions options;
        options.caFile = c.caFile;
        const auto request = HttpRequest::Get(server.BaseUrl() + "/x", options);
        const HttpResult& result = Await(*request, options.timeoutSeconds);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.body.empty());
    }
    // The handshake comes before the request, so a rejected certificate means the server never
    // sees the path.
    EXPECT_EQ(server.Hits("/x"), 0) << "no request may be sent over an unchecked connection";
}

TEST(HttpRequestTest, ATrustedCertificateForAnotherNameIsRefused) {
    LoopbackServer server;
    server.Serve("/x", "secret");
    // 127.0.0.1 written as one number: the same server, under a name its certificate lacks.
    const std::string url = "https://2130706433:" + std::to_string(server.Port()) + "/x";
    // 127 * 16777216 + 1 = 2130706433. The client is given the right certificate file, so the name
    // is the only thing left to object to.
    const auto request = HttpRequest::Get(url, Trusting(server));
    const HttpResult& result = Await(*request, 10.0);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, "the server's certificate is not trusted");
    EXPECT_EQ(server.Hits("/x"), 0);
}

TEST(HttpRequestTest, PlainHttpOnlyWhenAllowed) {
    LoopbackServer server(LoopbackServer::Scheme::Http);
    // A plain server has no certificate, and its empty file name tells callers so.
    EXPECT_EQ(server.CaFile(), "");
    EXPECT_EQ(server.BaseUrl().rfind("http://127.0.0.1:", 0), 0u);
    server.Serve("/plain", "hello");

    // Left at its defaults, which shows that plain http has to be switched on explicitly.
    HttpOptions refused;
    const auto first = HttpRequest::Get(server.BaseUrl() + "/plain", refused);
    // Checked without Await on purpose: the refusal must already be there when Get returns.
    EXPECT_TRUE(first->IsDone()) << "refused at once, without a thread";
    EXPECT_FALSE(first->Result().success);
    EXPECT_EQ(first->Result().error, "plain http is not allowed");
    EXPECT_EQ(server.Hits("/plain"), 0);

    HttpOptions allowed;
    allowed.allowPlainHttp = true;
    const auto second = HttpRequest::Get(server.BaseUrl() + "/plain", allowed);
    const HttpResult& result = Await(*second, allowed.timeoutSeconds);
    EXPECT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.body, Bytes("hello"));
    EXPECT_EQ(server.Hits("/plain"), 1);
}

TEST(HttpRequestTest, HttpsToAPlainServerFails) {
    LoopbackServer server(LoopbackServer::Scheme::Http);
    server.Serve("/plain", "hello");
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/plain";
    // Five seconds caps the wait in case the client sits there expecting a handshake that a plain
    // server cannot give.
    HttpOptions options;
    options.timeoutSeconds = 5.0;
    const auto request = HttpRequest::Get(url, options);
    const HttpResult& result = Await(*request, options.timeoutSeconds);
    EXPECT_FALSE(result.success);
    // Only the presence of a message is required, because its wording may depend on how the
    // handshake breaks.
    EXPECT_FALSE(result.error.empty());
}

TEST(HttpRequestTest, NobodyListening) {
    int port = 0;
    {
        // Starting a server and destroying it at the end of the scope yields a port number that
        // was just free, with nobody listening on it any more.
        LoopbackServer gone;
        port = gone.Port();
    }
    HttpOptions options;
    options.timeoutSeconds = 5.0;
    const auto request = HttpRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/x", options);
    const HttpResult& result = Await(*request, options.timeoutSeconds);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "could not connect to the server");
}

TEST(HttpRequestTest, RefusedAtOnceWithoutAThread) {
    struct Case {
        std::string url;
        double timeout;
        std::string error;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row breaks one rule on the address or the time-out. Ports run from 1 to 65535, so 0 and
    // 65536 sit just outside, and an empty or partly numeric port fails too. The line break in the
    // last address row would otherwise let text in the address become an extra header.
    const std::vector<Case> cases = {
        {"", 10.0, "the address has no scheme"},
        {"127.0.0.1/config.json", 10.0, "the address has no scheme"},
        {"://host/x", 10.0, "the address has no scheme"},
        {"ftp://host/x", 10.0, "the scheme 'ftp' is not supported"},
        {"file:///etc/passwd", 10.0, "the scheme 'file' is not supported"},
        {"https:///config.json", 10.0, "the address has no host"},
        {"https://", 10.0, "the address has no host"},
        {"https://:443/x", 10.0, "the address has no host"},
        {"https://host:0/x", 10.0, "the port '0' is not a port"},
        {"https://host:65536/x", 10.0, "the port '65536' is not a port"},
        {"https://host:/x", 10.0, "the port '' is not a port"},
        {"https://host:44x/x", 10.0, "the port '44x' is not a port"},
        {"https://user:pw@host/x", 10.0, "the address holds a user name"},
        {"https://ho_st/x", 10.0, "the host 'ho_st' is not a host name"},
        {"https://host/a b", 10.0, "the address holds spaces or control characters"},
        {"https://host/x\r\nX-Injected: 1", 10.0, "the address holds spaces or control characters"},
        {"https://host/x", 0.0, "the time-out is not a positive number of seconds"},
        {"https://host/x", -1.0, "the time-out is not a positive number of seconds"},
        {"https://host/x", nan, "the time-out is not a positive number of seconds"},
        {"https://host/x", inf, "the time-out is not a positive number of seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.url + "' timeout " + std::to_string(c.timeout));
        HttpOptions options;
        options.timeoutSeconds = c.timeout;
        const auto request = HttpRequest::Get(c.url, options);
        // No waiting here either: the request must be finished as soon as Get returns. ASSERT
        // stops the test before it reads the result of an unfinished one.
        ASSERT_TRUE(request->IsDone());
        EXPECT_FALSE(request->Result().success);
        EXPECT_EQ(request->Result().status, 0);
        EXPECT_EQ(request->Result().error, c.error);
        // The address is kept exactly as given, even when it was refused.
        EXPECT_EQ(request->url(), c.url);
    }
}

TEST(HttpRequestTest, RequestsRunSideBySide) {
    LoopbackServer server;
    server.Hang("/slow", 30.0);
    server.Serve("/fast", "quick");
    HttpOptions slowOptions = Trusting(server);
    // Long enough for the fast download to finish while this one still hangs, short enough to keep
    // the test quick.
    slowOptions.timeoutSeconds = 2.0;
    const auto slow = HttpRequest::Get(server.BaseUrl() + "/slow", slowOptions);
    const auto fast = HttpRequest::Get(server.BaseUrl() + "/fast", Trusting(server));
    const HttpResult& quick = Await(*fast, 10.0);
    EXPECT_TRUE(quick.success) << quick.error;
    EXPECT_EQ(quick.body, Bytes("quick"));
    // This holds only if the fast answer arrived within the slow request's 2 s, so the two cannot
    // have run one after the other.
    EXPECT_FALSE(slow->IsDone()) << "a hanging download must not hold up another";
    // The slow request then ends by its own time-out, unaffected by the other's success.
    EXPECT_FALSE(Await(*slow, slowOptions.timeoutSeconds).success);
}

} // namespace
