#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>

#include <cctype>
#include <memory>

namespace http {

namespace {

// libcurl's own set-up, once per process before the first handle; it holds no state of ours.
void initCurlOnce() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

struct Reply {
    std::string statusLine;  // of the last response of the exchange (after any 100 Continue)
    std::string location;
    std::string body;
    std::size_t maxBody = 0;  // the body never grows past this
    bool tooLarge = false;    // the transfer was stopped at the limit
};

std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    std::string line = trimEnd(std::string(data, size * count));
    if (line.rfind("HTTP/", 0) == 0) {
        reply->statusLine = line;
        reply->location.clear();
    } else if (line.size() > 9 && strncasecmp(line.c_str(), "location:", 9) == 0) {
        std::string value = line.substr(9);
        value.erase(0, value.find_first_not_of(' '));
        reply->location = value;
    }
    return size * count;
}

// Taking less than was handed over makes libcurl stop the transfer: a body past the limit is
// never held, however much more the peer would send.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    const size_t n = size * count;
    if (n > reply->maxBody - reply->body.size()) {
        reply->tooLarge = true;
        return 0;
    }
    reply->body.append(data, n);
    return n;
}

// "HTTP/1.1 404 Not Found" -> "Not Found"; HTTP/2 lines may carry no reason phrase.
std::string reasonOf(const std::string& statusLine) {
    auto first = statusLine.find(' ');
    if (first == std::string::npos) return "";
    auto second = statusLine.find(' ', first + 1);
    return second == std::string::npos ? "" : statusLine.substr(second + 1);
}

struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// How curl hands one request to connections, and whether a failure without a reply was a kept
// connection closing under it. curl hands a request to a connection, and when a kept connection
// closes before a byte of reply, hands it to a new one, trace id and token unchanged: the peer
// may have read it and acted on it before closing. The new connection is refused before its
// socket exists: a peer that read the request and then went down (a restart, a crash, a
// fail-over) would otherwise turn the row's text into a connection refused, reset or timed out,
// as if nothing had reached it, and a peer that is up would be handed an empty connection. The
// request's first connection opens its sockets (one for each address tried) as curl itself
// would. A second handing is refused too, so that no request arrives twice even where curl
// would give it to a connection it already holds.
//
// curl's paths, and the signals each leaves: handings (connections the request was handed to,
// counted just before it is sent), refusedNew (a socket refused after the first handing),
// connects (CURLINFO_NUM_CONNECTS, the connections this request made), rc (curl's result), and
// whether a byte of reply (a status line) came:
//   - socket opened for a new connection (the client's first request, a kept one dropped, a
//     closing peer's own): handings 0 at each opening, so it opens; connects 1.
//   - request sent: handings 1.
//   - connection reused: no socket opened; connects 0.
//   - reply came (any status, a body stopped at the limit, a time-out after it): a status line;
//     never a close under the request.
//   - kept connection closed before a reply, resend attempted on a new connection: its socket
//     refused, refusedNew; rc COULDNT_CONNECT.
//   - the same, resend attempted on a connection curl holds: refused at sending, handings 2;
//     rc ABORTED_BY_CALLBACK.
//   - kept connection closed before a reply with no resend (it met a long body still going
//     out): connects 0; rc SEND_ERROR, RECV_ERROR or GOT_NOTHING.
//   - new connection closed before a reply: connects 1; a failure of its own, with curl's
//     text: "Empty reply from server" (GOT_NOTHING), or a send or receive failure where the
//     peer hung up on a body still going out ("Send failure: Broken pipe").
class Handing {
public:
    Handing() = default;
    Handing(const Handing&) = delete;  // curl holds its address until the request ends
    Handing& operator=(const Handing&) = delete;

    void attachTo(CURL* c) {
        curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, openSocket);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, beforeSending);
        curl_easy_setopt(c, CURLOPT_PREREQDATA, this);
    }

    // Whether the request went on a kept connection that closed before a byte of reply came,
    // read from the signals above for a request that failed with rc.
    bool keptConnectionClosedUnder(CURL* c, CURLcode rc, bool replied) const {
        if (replied) return false;
        switch (rc) {
            case CURLE_COULDNT_CONNECT: return refusedNew_;
            case CURLE_ABORTED_BY_CALLBACK: return handings_ > 1;
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
            case CURLE_GOT_NOTHING: {
                long connects = -1;
                curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
                return connects == 0;
            }
            default: return false;
        }
    }

private:
    static curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address) {
        auto* handing = static_cast<Handing*>(user);
        if (handing->handings_ > 0) {
            handing->refusedNew_ = true;
            return CURL_SOCKET_BAD;
        }
        return ::socket(address->family, address->socktype, address->protocol);
    }

    static int beforeSending(void* user, char*, char*, int, int) {
        auto* handing = static_cast<Handing*>(user);
        return ++handing->handings_ > 1 ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
    }

    int handings_ = 0;
    bool refusedNew_ = false;
};

// "https://BEES.example/api?x" -> "https://bees.example:443": the peer a connection goes to.
// An address curl cannot read stands for itself; its request fails anyway.
std::string peerOf(const std::string& url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> parts(curl_url(), curl_url_cleanup);
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return url;
    std::string peer;
    for (auto [part, separator] : {std::pair{CURLUPART_SCHEME, ""}, {CURLUPART_HOST, "://"}, {CURLUPART_PORT, ":"}}) {
        char* text = nullptr;
        if (curl_url_get(parts.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return url;
        peer += separator;
        peer += text;
        curl_free(text);
    }
    for (char& ch : peer) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return peer;
}

// A kept connection with anything to read is done with: its peer closed it (end of stream, or
// TLS's close notice, which curl 7.88 takes for a live connection and writes the request into)
// or sent what no request asked for. The request goes on a new connection instead; the
// closed one is dropped, as the handle keeps only one.
bool keptConnectionClosed(CURL* c) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD) return false;
    pollfd ready{socket, POLLIN, 0};
    return poll(&ready, 1, 0) != 0;
}

bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

std::string percent(unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    return {'%', hex[c >> 4], hex[c & 15]};
}

}  // namespace

void HttpClient::EasyCleanup::operator()(void* handle) const { curl_easy_cleanup(handle); }

HttpClient::HttpClient(HttpOptions options, ClosingPeers& closingPeers)
    : options_(std::move(options)), closingPeers_(closingPeers) {
    initCurlOnce();
}

HttpResponse HttpClient::send(const HttpRequest& request) {
    if (!handle_) handle_.reset(curl_easy_init());
    if (!handle_) throw HttpError("Could not create an HTTP session", 0, "Could not create an HTTP session");
    CURL* c = handle_.get();
    Reply reply;
    reply.maxBody = options_.maxReplyBytes;
    char errorText[CURL_ERROR_SIZE] = {0};
    Handing handing;

    // Fresh headers for every request. curl would add "Accept: */*" and, for larger bodies,
    // "Expect: 100-continue" of its own: an empty value keeps each out unless set here.
    curl_slist* list = nullptr;
    bool hasAccept = false;
    for (const auto& [name, value] : request.headers) {
        if (strcasecmp(name.c_str(), "Accept") == 0) hasAccept = true;
        list = curl_slist_append(list, (name + ": " + value).c_str());
    }
    if (!hasAccept) list = curl_slist_append(list, "Accept:");
    list = curl_slist_append(list, "Expect:");
    std::unique_ptr<curl_slist, SlistDeleter> headers(list);

    const std::string peer = peerOf(request.url);
    // A peer that closes its connections right after each reply would close the kept one
    // under this request: it gets a connection of its own, closed after its reply.
    const bool ownConnection = closingPeers_.contains(peer);
    const bool reconnect = ownConnection || keptConnectionClosed(c);
    // The handle outlives this request and must not keep pointers to its locals: every option
    // goes back to its default when the request ends, however it ends. The connection, the
    // TLS session and the name lookups stay.
    struct ResetAfter {
        CURL* c;
        ~ResetAfter() { curl_easy_reset(c); }
    } resetAfter{c};

    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // HTTPS only: the peers of this client are sent credentials, never in the clear.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The two constants belong to different enumerations of curl.h: combined as numbers, since
    // C++20 deprecates "|" between enumerations.
    curl_easy_setopt(c, CURLOPT_SSLVERSION,
                     static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, options_.caFile.c_str());
        // The file alone: libcurl adds the system's certificate folder by default, which would
        // trust peers the file does not name and, with a folder set, load the store afresh for
        // every new connection instead of once a client.
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // One peer, one connection: a closed one replaced by a new connection is closed on the spot.
    curl_easy_setopt(c, CURLOPT_MAXCONNECTS, 1L);
    if (reconnect) curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    if (ownConnection) curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    handing.attachTo(c);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply);
    // A reply that announces a longer body is refused before any of it is read.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxReplyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    if (request.method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        if (request.method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (rc != CURLE_OK) {
        std::string text = errorText[0] ? errorText : curl_easy_strerror(rc);
        if (reply.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            text = "Reply too large: its body passed " + std::to_string(options_.maxReplyBytes) +
                   " bytes, the most a reply may hold, and the transfer was stopped";
        if (handing.keptConnectionClosedUnder(c, rc, !reply.statusLine.empty())) {
            closingPeers_.add(peer);
            text = "Connection closed before any reply: the kept connection the " + request.method +
                   " went on closed without a byte of reply, and the request is not sent again";
        }
        throw HttpError(text, 0, text);
    }

    HttpResponse response;
    response.status = static_cast<int>(status);
    response.statusText = reasonOf(reply.statusLine);
    response.body = std::move(reply.body);
    bool redirectWithoutTarget = status >= 300 && status < 400 && reply.location.empty();
    if (status >= 400 || redirectWithoutTarget)
        throw HttpError(reply.statusLine, response.status, response.statusText);
    return response;
}

std::string HttpClient::formBody(const Headers& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += encodeQueryValue(name) + "=" + encodeQueryValue(value);
    }
    return out;
}

std::string HttpClient::encodeQueryValue(const std::string& value) {
    std::string out;
    for (unsigned char c : value) out += unreserved(c) ? std::string(1, static_cast<char>(c)) : percent(c);
    return out;
}

std::string HttpClient::encodeUrl(const std::string& url) {
    // The separators of RFC 3986 stay, and so does a "%" that already starts an escape.
    static const std::string keep = ":/?#[]@!$&'()*+,;=";
    std::string out;
    for (std::size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool escapeStart = c == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
                           std::isxdigit(static_cast<unsigned char>(url[i + 2]));
        if (unreserved(c) || keep.find(static_cast<char>(c)) != std::string::npos || escapeStart)
            out += static_cast<char>(c);
        else
            out += percent(c);
    }
    return out;
}

}  // namespace http
