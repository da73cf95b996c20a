#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gio/gio.h>

// A small HTTP server on 127.0.0.1 for the tests: the program's web views reach it as their
// proxy (http_proxy), so it answers for any host name; with a certificate it speaks HTTPS
// directly. It records every request, serves the replies a test sets, and lives only as long
// as the test program.
class LoopbackServer {
public:
    struct Request {
        std::string method, url, body;
        std::map<std::string, std::string> headers;  // names in lower case
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/html; charset=utf-8";
        std::string location;  // for a redirect
    };
    static Reply page(std::string html) { return {200, std::move(html), "text/html; charset=utf-8", {}}; }
    static Reply redirectTo(std::string location) { return {302, {}, "text/html; charset=utf-8", std::move(location)}; }

    // `certificatePem`: a certificate and its key for HTTPS; empty for plain HTTP.
    explicit LoopbackServer(const std::string& certificatePem = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }

    // The reply for an absolute address (as a proxy sees it); others get 404.
    void serve(const std::string& url, Reply reply);
    std::vector<Request> requests() const;
    // Down, the port refuses connections; up again, it listens on the same port.
    void setRunning(bool running);

private:
    void listen();
    void acceptLoop();
    void handle(int fd);
    Reply replyFor(const std::string& url) const;

    GTlsCertificate* certificate_ = nullptr;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    int listenFd_ = -1;
    std::map<std::string, Reply> replies_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};
