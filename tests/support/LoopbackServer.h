#pragma once
#include <memory>
#include <string>

namespace shopfloor::testing {

// A real HTTPS (or plain HTTP) server on 127.0.0.1, on a free port and a thread of its own,
// answering GETs with what the test put at each path (404 elsewhere). For HTTPS it makes a fresh
// key and a self-signed certificate for 127.0.0.1 and localhost in a temporary folder, removed
// with the server; clients trust it through CaFile().
class LoopbackServer {
public:
    enum class Scheme { Https, Http };

    explicit LoopbackServer(Scheme scheme = Scheme::Https);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "https://127.0.0.1:PORT" (or "http://..."), no trailing slash.
    std::string BaseUrl() const;
    int Port() const;
    // The PEM certificate to trust; empty for plain HTTP.
    std::string CaFile() const;

    // GET path answers body with this status.
    void Serve(const std::string& path, std::string body, int status = 200,
               std::string contentType = "application/octet-stream");
    // GET path answers only after `seconds` (or when the server stops, whichever comes first).
    void Hang(const std::string& path, double seconds);
    // GET path answers body in small chunks with `secondsBetween` after each (a slow server that
    // keeps the connection busy), until the body is sent or the server stops.
    void Trickle(const std::string& path, std::string body, double secondsBetween);
    // GET path answers 404 again.
    void Remove(const std::string& path);
    // GETs of path received so far.
    int Hits(const std::string& path) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace shopfloor::testing
