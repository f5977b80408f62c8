#pragma once
// A BEES web API on loopback for tests, the demo and the benchmark: a real HTTPS server
// (TLS with a self-signed certificate made at start) that serves the token, the relay and
// the order endpoints, keeps pending orders, records every request and checks it against
// what the platform expects, and answers with faults on demand.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace testsupport {

// Writes a self-signed certificate for 127.0.0.1 (and its key, when keyFile is not empty)
// as PEM files; the certificate is its own authority, so it serves as the client's CA file.
void writeSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile);

enum class BeesEndpoint { Token, Relay, Orders };

// How the fake closes a connection it would otherwise keep for the client's next request:
// once the request is read, without a byte of reply (the peer may have acted on it); after
// the whole reply, as a server closes a connection left idle, plainly or with TLS's close
// notice first; or after the whole reply at the moment the client's next request arrives on
// the connection, leaving it unread: a server that closes every connection right after its
// reply, met by a request already on its way, which the client could not see coming.
enum class BeesHangUp { None, BeforeReply, AfterReply, AfterReplyWithNotice, AfterReplyOnTheNextRequest };

// A server gone down under a request it read (a restart, a crash, a fail-over), with hangUp
// BeforeReply: before closing that connection the fake stops serving its port for good. New
// connections are then refused (nothing listens), or taken and cut at once, before their TLS
// handshake (a balancer whose server is gone), or taken and never answered (a server that
// hangs).
enum class BeesOutage { None, Refused, Cut, Stalled };

// What an endpoint answers instead of its normal reply. status 0 keeps the normal status;
// body replaces the normal body when replaceBody is set; delay holds the reply back; cut
// sends the headers (with the full length announced) and then closes the connection; pad
// follows the body with that many blanks (the same JSON still), made as they are sent and
// never held, in chunks of unannounced length unless padAnnounced; hangUp closes the
// connection as it says, and outage takes the server down with it.
// The body is a view, not a string: the faults are written as literals in tables of cases,
// where GCC 12 at -O3 takes a std::string member of a designated initializer for
// uninitialised in the table's clean-up path. The fake keeps a fault beyond the statement
// that sets it, so the view must be of a literal.
struct BeesFault {
    int status = 0;
    bool replaceBody = false;
    std::string_view body{};
    std::chrono::milliseconds delay{0};
    bool cut = false;
    std::size_t pad = 0;
    bool padAnnounced = false;
    BeesHangUp hangUp = BeesHangUp::None;
    BeesOutage outage = BeesOutage::None;
};

struct BeesRequest {
    std::string method, path, query, body;
    std::string tlsVersion, httpVersion;
    int connection = 0;  // the TLS connection it came on, numbered from 1 as they were made
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string header(const std::string& lowerName) const;
    // Relay requests: the envelope.
    std::string entity, version, payload;
};

// A placed or denied notice the fake received for one of its pending orders.
struct BeesNotice {
    std::string status, orderNumber, vendorOrderNumber;
    nlohmann::ordered_json order;
};

class FakeBees {
public:
    struct Options {
        std::string clientId = "bees-client";
        std::string clientSecret = "s3cret&+= \xC3\xA9";
        std::string country = "ZA";
        std::filesystem::path folder;  // where the certificate goes; a temporary folder when empty
        int port = 0;                  // 0: any free port
        std::string logFile;           // request log (secrets redacted); none when empty
    };
    explicit FakeBees(Options options);
    FakeBees() : FakeBees(Options{}) {}
    ~FakeBees();
    FakeBees(const FakeBees&) = delete;
    FakeBees& operator=(const FakeBees&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string caFile() const { return caFile_.string(); }
    const Options& options() const { return options_; }

    void setFault(BeesEndpoint endpoint, BeesFault fault);
    // Answers only the nth request to the endpoint from now on (1: the next one) with the
    // fault; the others get their usual reply, or the endpoint's standing fault. One such fault
    // per endpoint at a time; clearFaults drops it too.
    void setFaultOn(BeesEndpoint endpoint, int nth, BeesFault fault);
    void clearFaults();

    void addOrder(nlohmann::ordered_json order);
    // Answers an orders read with the first page of this many pending orders, and a
    // "pagination" member that says whether more wait; 0 (the start) answers with all of them.
    void setPageSize(std::size_t size);
    std::vector<nlohmann::ordered_json> pendingOrders() const;
    std::vector<BeesNotice> notices() const;

    std::vector<BeesRequest> requests() const;
    std::vector<BeesRequest> requestsTo(BeesEndpoint endpoint) const;
    // Everything a request did that the platform would refuse or that a client must not do,
    // a request that arrives twice (its RequestTraceId seen before) among them.
    std::vector<std::string> violations() const;
    std::vector<std::string> issuedTokens() const;
    std::vector<std::string> log() const;
    // TLS connections made so far. The fake keeps a connection for the client's next request
    // until the client closes it or leaves it idle for 5 s.
    int connections() const;
    // Waits until the fake has closed this many connections after their reply (hangUp
    // AfterReply...); false if that has not happened within 10 s. A connection closed on the
    // client's next request counts once that request has come or the client has gone.
    bool awaitHangUps(int count);
    // TCP connections that reached the port after an outage took the server down (one that
    // refuses them counts none: the kernel turns them away).
    int connectionsWhileDown() const;

private:
    void handle(BeesEndpoint endpoint, const httplib::Request& req, httplib::Response& res);
    void check(BeesEndpoint endpoint, const httplib::Request& req, BeesRequest& rec, std::vector<std::string>& found);
    void answer(BeesEndpoint endpoint, const httplib::Request& req, const BeesRequest& rec, httplib::Response& res,
                bool settle, bool authorised);
    void note(std::vector<std::string>& found, const BeesRequest& rec, const std::string& what);
    static void padBody(httplib::Response& res, const BeesFault& fault);
    void writeLog(const std::string& line);
    void afterReply(const httplib::Request& req);
    void awaitNextRequest(int socket);
    void goDown(BeesOutage outage);
    void serveOutage(int listening, BeesOutage outage);

    Options options_;
    std::filesystem::path folder_, caFile_;
    bool ownFolder_ = false;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    std::thread outage_;  // takes the connections of a cut or stalled outage
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::map<BeesEndpoint, BeesFault> faults_;
    std::map<BeesEndpoint, std::pair<int, BeesFault>> countedFaults_;  // requests still to come, fault
    std::vector<nlohmann::ordered_json> pending_;
    std::size_t pageSize_ = 0;
    std::vector<BeesNotice> notices_;
    std::vector<BeesRequest> requests_;
    std::vector<BeesEndpoint> endpoints_;
    std::vector<std::string> violations_, tokens_, log_;
    std::set<std::string> traces_;  // every RequestTraceId received
    unsigned long long tokenCounter_ = 0;
    int connections_ = 0, hangUps_ = 0;
    bool down_ = false;
    int connectionsWhileDown_ = 0;
    std::map<const void*, BeesHangUp> pendingHangUps_;  // by the connection's TLS object
    std::condition_variable hungUp_;
};

}  // namespace testsupport
