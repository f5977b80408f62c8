#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <strings.h>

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

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

std::string percent(unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    return {'%', hex[c >> 4], hex[c & 15]};
}

}  // namespace

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) { initCurlOnce(); }

HttpResponse HttpClient::send(const HttpRequest& request) const {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw HttpError("Could not create an HTTP session", 0, "Could not create an HTTP session");
    CURL* c = curl.get();
    Reply reply;
    reply.maxBody = options_.maxReplyBytes;
    char errorText[CURL_ERROR_SIZE] = {0};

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
    if (!options_.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options_.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply);
    // A reply that announces a longer body is refused before any of it is read.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxReplyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);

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
