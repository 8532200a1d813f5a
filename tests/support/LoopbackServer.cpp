#include "tests/support/LoopbackServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace shopfloor::testing {

namespace {

// Zero seconds means no delay. A route can both hang and trickle: the wait comes first, then the
// slow body.
struct Route {
    std::string body;
    int status = 200;
    std::string contentType;
    double hangSeconds = 0.0;
    double trickleSeconds = 0.0;
};

// Bytes per slow write. A 40-byte body goes out as 16, 16 and 8, with a pause after each piece.
constexpr size_t TrickleChunk = 16;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("loopback server: " + what); }

void WritePem(const std::filesystem::path& file, const std::function<int(FILE*)>& write) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        Fail("cannot write " + file.string());
    }
    // The file is closed before the result is checked, so a failed write doesn't leak the handle.
    // OpenSSL's PEM writers return 1 on success.
    const int ok = write(out);
    std::fclose(out);
    if (ok != 1) {
        Fail("cannot encode " + file.string());
    }
}

// A fresh P-256 key and a certificate for 127.0.0.1 and localhost, valid from an hour ago for a
// day, signed by itself: the client trusts it only through the file it is given.
void MakeCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) {
        Fail("cannot make a key");
    }
    X509* cert = X509_new();
    bool ok = cert != nullptr;
    if (ok) {
        // Versions count from zero, so 2 means X.509 v3, which the extensions below require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
        // Both offsets count from now: 3600 s back tolerates small clock differences, and 86400 s
        // ahead sets the end.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        // The context is an uninitialised local, so its database pointer is cleared before the
        // extension parser can read it. The certificate is passed as both issuer and subject.
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // Clients match the host against the alternative names, and an address needs an IP entry.
        // CA:TRUE lets the same certificate act as the trust root.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // X509_add_ext stores a copy, so the extension is freed here in either case; freeing
            // null does nothing.
            ok = ok && ext && X509_add_ext(cert, ext, -1) == 1;
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers all fields set above. It returns the
        // signature's length, hence the test for more than zero.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (!ok) {
        X509_free(cert);
        EVP_PKEY_free(key);
        Fail("cannot make a certificate");
    }
    try {
        WritePem(certFile, [cert](FILE* f) { return PEM_write_X509(f, cert); });
        // No cipher is given, so the key is stored unencrypted and loads without a passphrase.
        WritePem(keyFile,
                 [key](FILE* f) { return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr); });
    } catch (...) {
        X509_free(cert);
        EVP_PKEY_free(key);
        throw;
    }
    X509_free(cert);
    EVP_PKEY_free(key);
}

} // namespace

struct LoopbackServer::Impl {
    Scheme scheme = Scheme::Https;
    std::filesystem::path folder;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    // Guards stopped, routes and hits. The fields above are set by the constructor before the
    // accept thread starts.
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::string, Route> routes;
    std::map<std::string, int> hits;

    void Handle(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex);
        // Counted before the lookup, so unknown paths and requests still hanging are included.
        ++hits[request.path];
        const auto found = routes.find(request.path);
        if (found == routes.end()) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        // Copied because the wait below releases the mutex, and Serve or Remove may then change or
        // erase the entry.
        const Route route = found->second;
        if (route.hangSeconds > 0.0) {
            // A hang delays the answer and doesn't replace it; shutdown ends the wait early.
            stopping.wait_for(lock, std::chrono::duration<double>(route.hangSeconds), [this] { return stopped; });
        }
        response.status = route.status;
        if (route.trickleSeconds > 0.0) {
            const double pause = route.trickleSeconds;
            // The provider runs after this method has returned and released its lock, so it owns a
            // copy of the body and locks for itself.
            response.set_chunked_content_provider(
                route.contentType, [this, body = route.body, pause](size_t offset, httplib::DataSink& sink) {
                    if (offset >= body.size()) {
                        sink.done();
                        return true;
                    }
                    if (!sink.write(body.data() + offset, std::min(TrickleChunk, body.size() - offset))) {
                        return false;
                    }
                    std::unique_lock wait(mutex);
                    // Wait_for gives true once the server is stopping, and the negation then
                    // aborts the transfer. A pause that simply runs out gives true here and asks
                    // for the next piece.
                    return !stopping.wait_for(wait, std::chrono::duration<double>(pause), [this] { return stopped; });
                });
            return;
        }
        response.set_content(route.body, route.contentType);
    }
};

LoopbackServer::LoopbackServer(Scheme scheme) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.scheme = scheme;
    // The process id separates test executables running in parallel, and the counter separates
    // servers within one.
    static std::atomic<int> counter{0};
    s.folder = std::filesystem::temp_directory_path() /
               ("shopfloor-loopback-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(s.folder);
    std::filesystem::create_directories(s.folder);
    if (scheme == Scheme::Https) {
        const auto cert = s.folder / "server.crt";
        const auto key = s.folder / "server.key";
        // A constructor that throws gets no destructor call, so each failing path removes the
        // folder itself.
        try {
            MakeCertificate(cert, key);
        } catch (...) {
            std::filesystem::remove_all(s.folder);
            throw;
        }
        s.server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    } else {
        s.server = std::make_unique<httplib::Server>();
    }
    if (!s.server->is_valid()) {
        std::filesystem::remove_all(s.folder);
        Fail("the server could not be set up");
    }
    // One request per connection, so an idle kept-alive client can't hold up shutdown.
    s.server->set_keep_alive_max_count(1);
    // A single catch-all handler leaves the path lookup to the guarded table, which can change
    // while the server runs.
    s.server->Get(".*", [&s](const httplib::Request& request, httplib::Response& response) { s.Handle(request, response); });
    // Bound and listening once this returns: clients queue until the thread accepts them.
    s.port = s.server->bind_to_any_port("127.0.0.1");
    if (s.port <= 0) {
        std::filesystem::remove_all(s.folder);
        Fail("cannot bind a port on 127.0.0.1");
    }
    s.thread = std::thread([&s] { s.server->listen_after_bind(); });
    // stop() before the accept loop has begun would be lost, so the constructor returns only once
    // it runs.
    while (!s.server->is_running()) {
        std::this_thread::yield();
    }
}

LoopbackServer::~LoopbackServer() {
    Impl& s = *impl_;
    {
        // The flag is set under the mutex so that a handler about to sleep can't miss the
        // notification. Without it, joining could last as long as the longest hang.
        std::lock_guard lock(s.mutex);
        s.stopped = true;
    }
    s.stopping.notify_all();
    s.server->stop();
    if (s.thread.joinable()) {
        s.thread.join();
    }
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(s.folder, ignored);
}

std::string LoopbackServer::BaseUrl() const {
    return std::string(impl_->scheme == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

int LoopbackServer::Port() const { return impl_->port; }

// Empty for plain HTTP, where no certificate is written.
std::string LoopbackServer::CaFile() const {
    return impl_->scheme == Scheme::Https ? (impl_->folder / "server.crt").string() : std::string();
}

// Replaces the whole route, delays included, so Hang must come after Serve to take effect. Hit
// counts are kept.
void LoopbackServer::Serve(const std::string& path, std::string body, int status, std::string contentType) {
    std::lock_guard lock(impl_->mutex);
    Route& route = impl_->routes[path];
    route.body = std::move(body);
    route.status = status;
    route.contentType = std::move(contentType);
    route.hangSeconds = 0.0;
    route.trickleSeconds = 0.0;
}

void LoopbackServer::Trickle(const std::string& path, std::string body, double secondsBetween) {
    // Serve takes the same non-recursive mutex, so it has to finish before the lock below.
    Serve(path, std::move(body));
    std::lock_guard lock(impl_->mutex);
    impl_->routes[path].trickleSeconds = secondsBetween;
}

// Keeps an existing body and status: Serve followed by a Hang of 2 gives the same answer two
// seconds later. A path not served before answers 200 with an empty body.
void LoopbackServer::Hang(const std::string& path, double seconds) {
    std::lock_guard lock(impl_->mutex);
    Route& route = impl_->routes[path];
    if (route.contentType.empty()) {
        route.contentType = "application/octet-stream";
    }
    route.hangSeconds = seconds;
}

// Later requests get 404, while an answer already under way finishes from its copy. The hit count
// stays.
void LoopbackServer::Remove(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.erase(path);
}

int LoopbackServer::Hits(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    // Uses find so that asking about a path never requested adds no entry.
    const auto found = impl_->hits.find(path);
    return found == impl_->hits.end() ? 0 : found->second;
}

} // namespace shopfloor::testing
