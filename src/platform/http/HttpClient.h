#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace http {

// The largest reply body taken in, 32 MiB: many times the largest real reply (a page of
// pending BEES orders), and little enough that a faulty or hostile peer answering without end
// cannot exhaust the server's memory.
inline constexpr std::size_t MaxReplyBytes = 32u * 1024 * 1024;

// How the server reaches HTTPS peers. The CA file names the certificates a peer must chain
// to; empty means the system's store. A time-out of 0 means none. A reply whose body would
// pass maxReplyBytes is stopped there and fails (tests lower it).
struct HttpOptions {
    std::string caFile;
    std::chrono::milliseconds connectTimeout{15'000};
    std::chrono::milliseconds totalTimeout{120'000};
    std::size_t maxReplyBytes = MaxReplyBytes;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;  // GET, POST, PUT, PATCH, DELETE
    std::string url;
    Headers headers;     // the only headers sent besides Host and Content-Length
    std::string body;    // sent for every method but GET
};

struct HttpResponse {
    int status = 0;
    std::string statusText;  // the reason phrase of the status line ("Internal Server Error")
    std::string body;
};

// A request that did not end in a usable reply. The message is the reply's status line
// ("HTTP/1.1 500 Internal Server Error") when a reply of 400 or above arrived; "Reply too
// large: ..." when its body passed the limit (nothing of it is kept); "Connection closed before
// any reply: ..." when a kept connection closed under the request (see HttpClient); otherwise
// the transport library's own text (refused connection, time-out, certificate, cut reply).
// status and statusText are those of the reply, 0 and the message when none arrived or it was
// stopped.
class HttpError : public std::runtime_error {
public:
    HttpError(const std::string& message, int status, std::string statusText)
        : std::runtime_error(message), status(status), statusText(std::move(statusText)) {}
    int status;
    std::string statusText;
};

// The peers (scheme, host and port, "https://bees.example:443") found to close a kept
// connection under a request before a byte of reply: some servers and proxies close every
// connection right after its reply without saying so ("Connection: close"), and a client that
// keeps the connection sends its next request into that close, where it fails. Once one of a
// peer's requests has met it, each of that peer's requests gets a connection of its own. One
// such close marks a peer, whatever caused it: an idle time-out that met a request, or the
// peer failing once under one (a crash, a restart), marks a peer that otherwise keeps its
// connections as well. Held by the Server for its whole life, so that it is met once a run,
// not once a client: the window's Stop and Start keep the marks, and only starting the
// program again clears them. Used from the pass's thread only, as the Server is; it has no
// lock.
class ClosingPeers {
public:
    bool contains(const std::string& peer) const { return peers_.count(peer) != 0; }
    void add(const std::string& peer) { peers_.insert(peer); }

private:
    std::set<std::string> peers_;
};

// One HTTPS exchange at a time over libcurl with OpenSSL: TLS 1.2 only, peer and host
// verified, HTTP/1.1, no redirects followed, no cookies. Statuses below 400 are returned,
// except a redirect without a target, which is raised like an error status.
//
// A client keeps its connection between its requests (HTTP/1.1 keep-alive), so the requests
// of one client cost one TCP and TLS handshake and one load of the certificate store. A kept
// connection the peer has closed is replaced by a new one before a request goes out. No
// request is sent twice, whatever its verb: where a kept connection closes after the request
// went out and before a byte of reply came, curl would send it again on a new connection,
// with the same trace id and token, though the peer may have read it and acted on it. This
// client refuses that new connection before its socket is opened and fails the request as
// closed before any reply, so that a peer that read the request and then went down does not
// read as one that could not be reached; and it gives that peer a connection of its own for
// each request from then on (see ClosingPeers). Where the peer had closed the connection
// without reading the request, the request would have gone through on a connection of its
// own: that failure, once a run for each such peer, is the price of keeping connections. The
// connection closes with the client.
class HttpClient {
public:
    HttpClient(HttpOptions options, ClosingPeers& closingPeers);
    HttpResponse send(const HttpRequest& request);

    // "name=value&..." with both percent-encoded as a form body.
    static std::string formBody(const Headers& fields);
    // Percent-encoding of a URL query value: every byte except A-Z a-z 0-9 - . _ ~.
    static std::string encodeQueryValue(const std::string& value);
    // Escapes what a URL may not carry (blanks, quotes, non-ASCII...), keeping the
    // address's own separators and existing escapes.
    static std::string encodeUrl(const std::string& url);

private:
    struct EasyCleanup {
        void operator()(void* handle) const;
    };
    HttpOptions options_;
    ClosingPeers& closingPeers_;
    std::unique_ptr<void, EasyCleanup> handle_;  // made by the first request; holds the kept connection
};

}  // namespace http
