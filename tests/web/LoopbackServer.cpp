/*
 * Answers HTTP or HTTPS requests on the loopback address with replies chosen by absolute URL. An
 * acceptor thread polls the listening socket and starts one thread per connection, which reads a
 * single request, records it, looks up its reply, writes it and closes. Tests set replies, read
 * the record and switch the listener off and on from their own thread, so one mutex guards the
 * descriptor, replies, requests and connection threads.
 */
#include "LoopbackServer.h"

#include <cctype>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
std::string lower(std::string text)
{
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    // Text of nothing but white space gives an empty string; without this return the substr below
    // would start at npos and throw.
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

const char* statusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}
}  // namespace

LoopbackServer::LoopbackServer(const std::string& certificatePem)
{
    if (!certificatePem.empty()) {
        GError* error = nullptr;
        certificate_ = g_tls_certificate_new_from_pem(certificatePem.c_str(), -1, &error);
        if (!certificate_) {
            const std::string message = error ? error->message : "bad certificate";
            g_clear_error(&error);
            throw std::runtime_error("LoopbackServer: " + message);
        }
    }
    // Listening before the thread starts means port() is valid once the constructor returns, and a
    // failure to bind throws with no thread running.
    listen();
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    stopping_ = true;
    // Only the acceptor adds to connections_, so once it is joined the list can no longer grow.
    acceptor_.join();
    setRunning(false);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        // The threads are taken out under the lock but joined without it, because a handler still
        // needs the mutex to record its request and find its reply.
        connections.swap(connections_);
    }
    for (auto& connection : connections) connection.join();
    // Released after the joins, since handlers use the certificate for their handshakes.
    if (certificate_) g_object_unref(certificate_);
}

void LoopbackServer::listen()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // Lets a restart bind the same port while old connections still linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Zero on the first call, so the system picks a free port; getsockname then stores it and
    // later calls ask for the same one.
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        close(fd);
        throw std::runtime_error("LoopbackServer: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    std::lock_guard lock(mutex_);
    listenFd_ = fd;
}

void LoopbackServer::setRunning(bool running)
{
    {
        std::lock_guard lock(mutex_);
        if (running == (listenFd_ >= 0)) return;
        if (!running) {
            close(listenFd_);
            listenFd_ = -1;
            return;
        }
    }
    // The lock must be gone by here: listen() takes the same mutex, which is not recursive.
    listen();
}

void LoopbackServer::acceptLoop()
{
    while (!stopping_) {
        int fd;
        {
            std::lock_guard lock(mutex_);
            // The descriptor is copied so that poll runs unlocked and other callers need not wait
            // out its 50 ms. That timeout also bounds how long stopping_ goes unnoticed.
            fd = listenFd_;
        }
        if (fd < 0) {
            usleep(20000);
            continue;
        }
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 50) <= 0) continue;
        std::lock_guard lock(mutex_);
        if (fd != listenFd_) continue;  // closed meanwhile
        const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) connections_.emplace_back([this, client] { handle(client); });
    }
}

void LoopbackServer::serve(const std::string& url, Reply reply)
{
    std::lock_guard lock(mutex_);
    // A second call for the same address replaces the earlier reply.
    replies_[url] = std::move(reply);
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

LoopbackServer::Reply LoopbackServer::replyFor(const std::string& url) const
{
    std::lock_guard lock(mutex_);
    // Returned by value, so a later serve() cannot change a reply while it is being sent.
    if (auto found = replies_.find(url); found != replies_.end()) return found->second;
    Reply missing = page("<!DOCTYPE html><title>Not found</title><p>Not found</p>");
    missing.status = 404;
    return missing;
}

void LoopbackServer::handle(int fd)
{
    GSocket* socket = g_socket_new_from_fd(fd, nullptr);
    if (!socket) {
        // GSocket owns the descriptor only when its creation succeeds, so the failure path closes
        // it here.
        close(fd);
        return;
    }
    g_socket_set_timeout(socket, 30);  // generous: a loaded machine can be slow to shake hands
    GSocketConnection* connection = g_socket_connection_factory_create_connection(socket);
    GIOStream* stream = G_IO_STREAM(connection);
    GIOStream* tls = nullptr;
    if (certificate_) {
        tls = g_tls_server_connection_new(stream, certificate_, nullptr);
        // A client that rejects the certificate ends here.
        if (!tls || !g_tls_connection_handshake(G_TLS_CONNECTION(tls), nullptr, nullptr)) {
            if (tls) g_object_unref(tls);
            g_object_unref(connection);
            g_object_unref(socket);
            return;
        }
        stream = tls;
    }
    GDataInputStream* in = g_data_input_stream_new(g_io_stream_get_input_stream(stream));
    g_data_input_stream_set_newline_type(in, G_DATA_STREAM_NEWLINE_TYPE_ANY);
    // The flag tells a failed read or end of stream from an empty line, which marks the end of the
    // headers.
    auto line = [in]() -> std::pair<bool, std::string> {
        gsize length = 0;
        char* text = g_data_input_stream_read_line(in, &length, nullptr, nullptr);
        if (!text) return {false, {}};
        std::string result(text, length);
        g_free(text);
        return {true, result};
    };

    Request request;
    if (auto [ok, first] = line(); ok) {
        const auto space1 = first.find(' '), space2 = first.rfind(' ');
        if (space1 != std::string::npos && space2 > space1) {
            request.method = first.substr(0, space1);
            request.url = first.substr(space1 + 1, space2 - space1 - 1);
            for (auto [more, header] = line(); more && !header.empty(); std::tie(more, header) = line()) {
                const auto colon = header.find(':');
                if (colon != std::string::npos)
                    request.headers[lower(header.substr(0, colon))] = trim(header.substr(colon + 1));
            }
            if (request.url.rfind('/', 0) == 0)  // origin form: the host comes from its header
                request.url = std::string(certificate_ ? "https://" : "http://") + request.headers["host"] + request.url;
            if (auto length = request.headers.find("content-length"); length != request.headers.end()) {
                request.body.resize(std::stoul(length->second));
                gsize read = 0;
                // Read through the same buffered stream as the headers, which may already hold the
                // start of the body.
                g_input_stream_read_all(G_INPUT_STREAM(in), request.body.data(), request.body.size(), &read, nullptr,
                                        nullptr);
                // Cut to what arrived, in case the client stopped early.
                request.body.resize(read);
            }
            {
                std::lock_guard lock(mutex_);
                // Recorded before the reply goes out, so a test that sees the page also finds its
                // request.
                requests_.push_back(request);
            }
            // The lookup drops any fragment, while the recorded address keeps it; without a '#'
            // the whole address is used.
            std::string target = request.url.substr(0, request.url.find('#'));
            const Reply reply = replyFor(target);
            std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + statusText(reply.status) +
                                   "\r\nContent-Type: " + reply.contentType +
                                   "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                   "\r\nCache-Control: no-store\r\nConnection: close\r\n";
            if (!reply.location.empty()) response += "Location: " + reply.location + "\r\n";
            response += "\r\n" + reply.body;
            g_output_stream_write_all(g_io_stream_get_output_stream(stream), response.data(), response.size(),
                                      nullptr, nullptr, nullptr);
        }
    }
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(in);
    if (tls) g_object_unref(tls);
    g_object_unref(connection);
    g_object_unref(socket);
}
