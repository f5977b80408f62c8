/*
 * Runs an HTTPS server on loopback that plays the token, relay and order endpoints, records the
 * requests and notes where they break the expected rules. A request goes through handle: check
 * judges it without the lock, then it is recorded under the lock, answer writes the normal reply,
 * and a fault set by the test alters, delays or cuts that reply. Hang-ups after a reply are only
 * marked there and carried out by afterReply once the reply is out. One mutex guards the state
 * that server threads, the outage thread and the test share; waits on sockets happen outside it.
 */
#include "support/FakeBees.h"

#include <httplib.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

const char* const TokenPath = "/api/auth/token";
const char* const RelayPath = "/api/v1/data-ingestion-relay-service/v1";
const char* const OrdersPath = "/api/v1/order-service/v3/orders";

// What the platform documents for each relay operation: entity, version, verb, trace
// prefix and the kind of payload. Kept apart from the client's own table on purpose, so that
// a slip in either shows up as a violation.
struct Operation {
    const char* entity;
    const char* version;
    const char* verb;
    // Stands before the 32-digit id in the trace header. It can't be worked out from the other
    // columns: FILES v1 PATCH goes with files-post-v1-.
    const char* prefix;
    // True when the payload must be a JSON array, false when it must be an object.
    bool array;
};
const Operation Operations[] = {
    {"ACCOUNTS", "v1", "DELETE", "accounts-delete-v2-", false},
    {"ACCOUNTS", "v2", "POST", "accounts-post-v2-", true},
    {"CATEGORIES", "v2", "DELETE", "categories-delete-v2-", false},
    {"CATEGORIES", "v2", "PATCH", "categories-patch-v2-", true},
    {"CATEGORIES", "v2", "PUT", "categories-put-v2-", false},
    {"CHARGES", "v2", "DELETE", "charges-delete-v2-", false},
    {"CHARGES", "v2", "PUT", "charges-put-v2-", false},
    {"COMBOS", "v3", "DELETE", "combos-delete-v3-", false},
    {"COMBOS", "v3", "PATCH", "combos-patch-v3-", true},
    {"COMBOS_ACCOUNTS", "v3", "DELETE", "combo-accounts-delete-v3-", true},
    {"COMBOS_ACCOUNTS", "v3", "PATCH", "combo-accounts-patch-v3-", true},
    {"COMBOS_ACCOUNTS", "v3", "POST", "combo-accounts-post-v3-", false},
    {"COMBOS_CONSUMPTION", "v3", "PUT", "combo-consumption-put-v3-", true},
    {"CREDITS", "v1", "POST", "credits-post-v1-", true},
    {"DEALS", "v3", "DELETE", "deals-delete-v3-", false},
    {"DEALS", "v3", "PUT", "deals-put-v3-", false},
    {"DELIVERY_WINDOWS", "v2", "DELETE", "delivery-windows-delete-v2-", true},
    {"DELIVERY_WINDOWS", "v2", "POST", "delivery-windows-post-v2-", true},
    {"ENFORCEMENTS", "v2", "POST", "enforcements-post-v2-", false},
    {"FILES", "v1", "DELETE", "files-delete-v1-", false},
    {"FILES", "v1", "PATCH", "files-post-v1-", true},
    {"INVENTORY", "v3", "DELETE", "inventory-delete-v3-", false},
    {"INVENTORY", "v3", "POST", "inventory-post-v3-", false},
    {"INVOICES", "v3", "POST", "invoices-post-v3-", true},
    {"INVOICES", "v3", "PATCH", "invoices-patch-v3-", true},
    {"ITEMS", "v2", "DELETE", "items-delete-v2-", false},
    {"ITEMS", "v2", "PUT", "items-put-v2-", true},
    {"PRICES", "v3", "DELETE", "prices-delete-v3-", false},
    {"PRICES", "v3", "PUT", "prices-put-v3-", false},
    {"LOYALTY_BUSINESS_REDEMPTION", "v1", "POST", "redemption-post-v1-", true},
    {"ORDERS", "v3", "PATCH", "orders-patch-v3-", true},
    {"ORDERS", "v3", "POST", "orders-post-v3-", true},
    {"ORDERS", "v3", "DELETE", "orders-delete-v3-", true},
    {"PRODUCT_ASSORTMENT_INCLUSION", "v3", "DELETE", "prod-assort-incl-delete-v3-", false},
    {"PRODUCT_ASSORTMENT_INCLUSION", "v3", "POST", "prod-assort-incl-post-v3-", false},
    {"PRODUCT_ASSORTMENT_UNAVAILABLE", "v3", "DELETE", "prod-assort-unav-delete-v3-", false},
    {"PRODUCT_ASSORTMENT_UNAVAILABLE", "v3", "POST", "prod-assort-unav-post-v3-", false},
    {"PROMOTIONS", "v3", "DELETE", "promotion-delete-v3-", false},
    {"PROMOTIONS", "v3", "POST", "promotions-post-v1-", true},
    {"PROMOTIONS_ACCOUNTS", "v2", "DELETE", "promotions-accounts-delete-v2-", false},
    {"PROMOTIONS_ACCOUNTS", "v2", "PATCH", "promotions-accounts-post-v2-", true},
};

// All three texts must match exactly, case included; null means that the table has no such
// operation.
const Operation* findOperation(const std::string& entity, const std::string& version, const std::string& verb) {
    for (const Operation& o : Operations)
        if (entity == o.entity && version == o.version && verb == o.verb) return &o;
    return nullptr;
}

// Accepts a version 4 UUID written without dashes: 32 lower-case hex digits, with the version 4 at
// index 12 and the variant, one of 8, 9, a or b, at index 16.
bool isTraceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'))) return false;
    return id[12] == '4' && std::string("89ab").find(id[16]) != std::string::npos;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Undoes form encoding: a plus becomes a blank and %41 becomes A. A percent sign with fewer than
// two characters after it is kept as it stands.
std::string formDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Keeps the order and any duplicates, which check relies on to compare the fields by position. An
// empty body gives no fields, "a=1&b" gives a with 1 and b with an empty value, and a trailing
// ampersand gives one more pair of empty texts.
std::vector<std::pair<std::string, std::string>> formFields(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        std::size_t end = body.find('&', start);
        std::string part = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t eq = part.find('=');
        // Splitting comes before decoding, so an encoded & or = inside a value does not break the
        // field apart.
        fields.emplace_back(formDecode(part.substr(0, eq)), eq == std::string::npos ? "" : formDecode(part.substr(eq + 1)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

std::string randomHex(std::size_t n) {
    // One generator a thread, so server threads can draw from it without a lock.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "0123456789abcdef"[gen() % 16];
    return s;
}

// Gives a C handle an owner that frees it on every way out, and turns a null result into an
// exception at the call that produced it.
template <typename T, typename F>
std::unique_ptr<T, F> owned(T* p, F free) {
    if (!p) throw std::runtime_error("OpenSSL could not make the test certificate");
    return std::unique_ptr<T, F>(p, free);
}

// httplib's server with its listening socket within reach, for an outage to take it over.
class Listener : public httplib::SSLServer {
public:
    using httplib::SSLServer::SSLServer;
    // The server's accept loop finds no socket from now on and ends; the caller owns it.
    int takeListeningSocket() { return svr_sock_.exchange(INVALID_SOCKET); }
};

// Must run after the public key is set, because the value "hash" is computed from it. The
// certificate is both issuer and subject in the context, as it signs itself. X509_add_ext adds a
// copy, so the extension made here is freed on return.
void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    auto ext = owned(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value), X509_EXTENSION_free);
    X509_add_ext(cert, ext.get(), -1);
}

}  // namespace

void writeSelfSignedCertificate(const fs::path& certFile, const fs::path& keyFile) {
    auto key = owned(EVP_EC_gen("P-256"), EVP_PKEY_free);
    auto cert = owned(X509_new(), X509_free);
    // The field counts from zero: 2 stands for X.509 version 3, which extensions need.
    X509_set_version(cert.get(), 2);
    // The mask keeps 31 bits, so the serial number is not negative even where long has 32 bits.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::random_device{}() & 0x7fffffff));
    // Starting an hour in the past keeps the certificate valid if the clock is set back a little
    // during a run.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // CA:TRUE lets a client name this same certificate as its trusted authority.
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    // Clients compare the address they connect to with these names; the fake is reached by its IP
    // address, so that needs an entry of type IP.
    addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    // Signing comes last, since a change to the certificate after it would make the signature
    // wrong. X509_sign returns the signature's length, 0 on failure.
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) throw std::runtime_error("could not sign the test certificate");

    // The file is closed when the lambda returns, so its content is flushed before the server or a
    // client opens it.
    auto writePem = [](const fs::path& file, auto write) {
        auto f = owned(std::fopen(file.c_str(), "w"), std::fclose);
        if (!write(f.get())) throw std::runtime_error("could not write " + file.string());
    };
    writePem(certFile, [&](FILE* f) { return PEM_write_X509(f, cert.get()) == 1; });
    if (!keyFile.empty())
        writePem(keyFile, [&](FILE* f) {
            // No cipher and no password: the server loads the key without asking for one.
            return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
        });
}

std::string BeesRequest::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? "<none>" : it->second;
}

FakeBees::FakeBees(Options options) : options_(std::move(options)) {
    folder_ = options_.folder;
    if (folder_.empty()) {
        folder_ = fs::temp_directory_path() / ("fake-bees-" + randomHex(12));
        // Only a folder made here is removed by the destructor; one given in the options stays,
        // with the certificate in it.
        ownFolder_ = true;
    }
    fs::create_directories(folder_);
    caFile_ = folder_ / "fake-bees-cert.pem";
    fs::path keyFile = folder_ / "fake-bees-key.pem";
    writeSelfSignedCertificate(caFile_, keyFile);
    server_ = std::make_unique<Listener>(caFile_.c_str(), keyFile.c_str());
    // The server has read the key by now, so the file can go. The certificate stays, because
    // clients need it as their CA file.
    fs::remove(keyFile);
    if (!server_->is_valid()) throw std::runtime_error("the fake BEES server could not load its certificate");
    // A connection serves request after request, as BEES's own do: a client may keep it.
    server_->set_keep_alive_max_count(1'000'000);
    // A reply goes out as its headers and its body, two writes: on a kept connection Nagle's
    // rule would hold the body back until the client's delayed acknowledgement, 40 ms a reply.
    server_->set_tcp_nodelay(true);
    server_->set_read_timeout(10, 0);
    // The accept loop waits for a connection in poll, a tenth of a second at a time, and only
    // then accepts: a loop blocked in accept would take a connection from a socket an outage
    // has taken over.
    server_->set_idle_interval(0, 100'000);
    // Each TLS connection gets its number when its handshake completes; its requests carry it.
    SSL_CTX_set_app_data(server_->ssl_context(), this);
    // OpenSSL takes a plain function pointer, so the lambda cannot capture this and finds the fake
    // through the context's app data.
    SSL_CTX_set_info_callback(server_->ssl_context(), [](const SSL* ssl, int where, int) {
        // The event can come again on one connection, as after a renegotiation; app data already
        // set means that it has its number.
        if (!(where & SSL_CB_HANDSHAKE_DONE) || SSL_get_app_data(ssl)) return;
        auto* fake = static_cast<FakeBees*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
        std::lock_guard<std::mutex> lock(fake->mutex_);
        // The number itself is stored in the pointer's place and never followed as an address. It
        // is raised before use, so a numbered connection does not look like one with null app
        // data.
        SSL_set_app_data(const_cast<SSL*>(ssl), reinterpret_cast<void*>(static_cast<std::intptr_t>(++fake->connections_)));
    });
    server_->set_logger([this](const httplib::Request& req, const httplib::Response&) { afterReply(req); });

    auto route = [this](BeesEndpoint e) {
        return [this, e](const httplib::Request& req, httplib::Response& res) { handle(e, req, res); };
    };
    server_->Post(TokenPath, route(BeesEndpoint::Token));
    server_->Post(RelayPath, route(BeesEndpoint::Relay));
    server_->Put(RelayPath, route(BeesEndpoint::Relay));
    server_->Patch(RelayPath, route(BeesEndpoint::Relay));
    server_->Delete(RelayPath, route(BeesEndpoint::Relay));
    server_->Get(OrdersPath, route(BeesEndpoint::Orders));
    server_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        // httplib calls this handler for other error statuses too, such as the 401 of answer;
        // those are proper replies and no violation.
        if (res.status == 404) {
            std::lock_guard<std::mutex> lock(mutex_);
            violations_.push_back(req.method + " " + req.path + ": no such endpoint");
        }
    });

    if (options_.port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        // A port given in the options is used or the constructor fails; it does not fall back to a
        // free one.
        port_ = server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1;
    }
    // Checked before the thread starts: an exception thrown while thread_ was running would
    // destroy a joinable thread, which ends the process.
    if (port_ <= 0) throw std::runtime_error("the fake BEES server could not bind to 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket is bound already, so a client that comes early waits in its backlog; this
    // only keeps stop() from running before listen has begun.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeBees::~FakeBees() {
    bool down;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so goDown either has marked the fake as down before this or sees
        // stopped_ and leaves the socket alone.
        stopped_ = true;
        down = down_;
    }
    // Wakes replies held back by a delay; without it, joining the server's thread would last as
    // long as the longest delay.
    stopping_.notify_all();
    // A server gone down has no listening socket left to stop; its accept loop has ended.
    if (!down) server_->stop();
    if (thread_.joinable()) thread_.join();
    // Joined after the server's thread, because a request's thread may still be assigning outage_
    // in goDown until the server has finished its workers.
    if (outage_.joinable()) outage_.join();
    // With an error code, a folder that cannot be removed does not throw out of the destructor.
    std::error_code ec;
    if (ownFolder_) fs::remove_all(folder_, ec);
}

// Applies to each later request to the endpoint until it is replaced or cleared.
void FakeBees::setFault(BeesEndpoint endpoint, BeesFault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_[endpoint] = std::move(fault);
}

// Counts requests to the endpoint from this call on and strikes once: with nth 3 the next two pass
// and the third gets the fault. A second call for the same endpoint replaces the first and starts
// counting again.
void FakeBees::setFaultOn(BeesEndpoint endpoint, int nth, BeesFault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    countedFaults_[endpoint] = {nth, std::move(fault)};
}

// Connections already marked to hang up after their reply keep that mark.
void FakeBees::clearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
    countedFaults_.clear();
}

void FakeBees::addOrder(Json order) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(order));
}

// 0 turns paging off: the orders reply then holds all pending orders and no pagination part.
void FakeBees::setPageSize(std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    pageSize_ = size;
}

// Like the other getters, returns a copy taken under the lock, so a test can go through it while
// the server goes on working.
std::vector<Json> FakeBees::pendingOrders() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

std::vector<BeesNotice> FakeBees::notices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return notices_;
}

std::vector<BeesRequest> FakeBees::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<BeesRequest> FakeBees::requestsTo(BeesEndpoint endpoint) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<BeesRequest> out;
    // endpoints_ runs parallel to requests_: handle appends to both under one lock, so equal
    // indexes belong together.
    for (std::size_t i = 0; i < requests_.size(); ++i)
        if (endpoints_[i] == endpoint) out.push_back(requests_[i]);
    return out;
}

std::vector<std::string> FakeBees::violations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return violations_;
}

std::vector<std::string> FakeBees::issuedTokens() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tokens_;
}

std::vector<std::string> FakeBees::log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

int FakeBees::connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

int FakeBees::connectionsWhileDown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connectionsWhileDown_;
}

// The count is a total over the fake's life, not from this call. It covers the hang-ups carried
// out in afterReply, not those before a reply. False means that ten seconds passed without
// reaching it.
bool FakeBees::awaitHangUps(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return hungUp_.wait_for(lock, std::chrono::seconds(10), [&] { return hangUps_ >= count; });
}

namespace {

// Closes the connection with the request on it unread, as a server closing it does: the
// kernel answers the unread bytes, and any that follow, with a reset. httplib still holds the
// descriptor: a socket already at its end takes its number, for httplib's next read to end on
// at once and its close to release.
void closeUnread(int socket) {
    int ended[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ended) != 0) {
        ::shutdown(socket, SHUT_RDWR);
        return;
    }
    ::close(ended[1]);
    // dup2 closes the connection and puts the ended socket in its place in one step, so no other
    // thread can be given the number in between.
    if (::dup2(ended[0], socket) < 0) ::shutdown(socket, SHUT_RDWR);
    ::close(ended[0]);
}

}  // namespace

// The reply has gone out whole; a connection marked to hang up after it closes now, before
// the server reads the next request on it.
void FakeBees::afterReply(const httplib::Request& req) {
    BeesHangUp hangUp;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = pendingHangUps_.find(req.ssl);
        if (it == pendingHangUps_.end()) return;
        hangUp = it->second;
        // Taken out before acting on it: the key is the address of the SSL object, which a later
        // connection may get again.
        pendingHangUps_.erase(it);
    }
    const int socket = SSL_get_fd(req.ssl);
    if (hangUp == BeesHangUp::AfterReplyOnTheNextRequest) {
        // Waits with the lock released, since it can last 10 s and takes the lock itself.
        awaitNextRequest(socket);
        closeUnread(socket);
    } else {
        // SSL_shutdown sends the TLS close notice first; in the case without notice the client
        // sees only the TCP connection end.
        if (hangUp == BeesHangUp::AfterReplyWithNotice) SSL_shutdown(const_cast<SSL*>(req.ssl));
        ::shutdown(socket, SHUT_RDWR);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted after the socket is closed, so a test returning from awaitHangUps knows that the
    // server's end is gone.
    ++hangUps_;
    hungUp_.notify_all();
}

// Until the client's next request (or its own close) is there to read; a client that sends
// nothing is given up on after 10 s, and a fake being stopped waits no longer.
void FakeBees::awaitNextRequest(int socket) {
    pollfd readable{socket, POLLIN, 0};
    for (int waited = 0; waited < 10'000; waited += 50) {
        // Zero means that 50 ms passed with nothing to read. Data, a close and an error all end
        // the wait; 200 rounds make up the 10 s.
        if (::poll(&readable, 1, 50) != 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) return;
    }
}

// Takes the listening socket from the server, which then accepts nothing more, and stops
// listening (refused) or hands the socket to a thread of the outage's own. Called with the
// request read and its connection still open, so the client cannot try a new connection before
// the server is down.
void FakeBees::goDown(BeesOutage outage) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the first outage takes effect, so the socket is taken once and outage_ is assigned
        // once.
        if (down_ || stopped_) return;
        down_ = true;
    }
    // Once the socket is out of the server, closing it is up to the code below or to serveOutage.
    const int listening = static_cast<Listener&>(*server_).takeListeningSocket();
    if (listening < 0) return;
    if (outage == BeesOutage::Refused) {
        // Stops listening at once, though the server's accept loop may still be polling it.
        ::shutdown(listening, SHUT_RDWR);
        ::close(listening);
        return;
    }
    outage_ = std::thread([this, listening, outage] { serveOutage(listening, outage); });
}

// Takes each new connection and cuts it with a reset, or holds it unanswered, until the fake
// is stopped.
void FakeBees::serveOutage(int listening, BeesOutage outage) {
    std::vector<int> held;
    pollfd waiting{listening, POLLIN, 0};
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopped_) break;
        }
        // Polling in steps of 50 ms rather than blocking in accept lets the loop notice stopped_
        // and keeps the destructor's join short.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int socket = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++connectionsWhileDown_;
        }
        if (outage == BeesOutage::Stalled) {
            // The connection is accepted but its TLS handshake gets no answer, so the client waits
            // until its own time-out.
            held.push_back(socket);
            continue;
        }
        // Lingering switched on with a time of 0 makes close send a reset instead of an orderly
        // end.
        const linger reset{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(socket);
    }
    for (int socket : held) ::close(socket);
    ::close(listening);
}

// Expects the caller to hold the lock, as handle does. The file is opened for each line and closed
// again, so a line can be read as soon as it is written.
void FakeBees::writeLog(const std::string& line) {
    log_.push_back(line);
    if (!options_.logFile.empty()) std::ofstream(options_.logFile, std::ios::app) << line << "\n";
}

void FakeBees::note(std::vector<std::string>& found, const BeesRequest& rec, const std::string& what) {
    found.push_back(rec.method + " " + rec.path + ": " + what);
}

// Collects into found rather than violations_ and so needs no lock. It also fills in the record's
// entity, version and payload, which handle and answer use, so it must run before them.
void FakeBees::check(BeesEndpoint endpoint, const httplib::Request& req, BeesRequest& rec,
                     std::vector<std::string>& found) {
    if (rec.tlsVersion != "TLSv1.2") note(found, rec, "TLS version " + rec.tlsVersion);
    if (rec.httpVersion != "HTTP/1.1") note(found, rec, "protocol " + rec.httpVersion);
    if (rec.header("country") != options_.country) note(found, rec, "Country header " + rec.header("country"));
    for (const auto& [name, value] : rec.headers)
        if (name == "x-bees-origin") note(found, rec, "x-bees-origin sent");
    std::string trace = rec.header("requesttraceid");
    auto traceWith = [&](const std::string& prefix) {
        if (trace.rfind(prefix, 0) != 0 || !isTraceId(trace.substr(prefix.size())))
            note(found, rec, "RequestTraceId " + trace + " is not " + prefix + " and a trace id");
    };
    auto jsonHeaders = [&] {
        if (rec.header("accept") != "application/json") note(found, rec, "Accept " + rec.header("accept"));
        if (rec.header("content-type") != "application/json") note(found, rec, "Content-Type " + rec.header("content-type"));
    };
    // Characters beyond ASCII are expected as JSON or percent escapes. One violation a body is
    // enough, hence the break.
    for (char c : rec.body)
        if (static_cast<unsigned char>(c) > 127) {
            note(found, rec, "body is not ASCII");
            break;
        }

    switch (endpoint) {
        case BeesEndpoint::Token: {
            traceWith("token-");
            if (rec.header("accept") != "*/*") note(found, rec, "Accept " + rec.header("accept"));
            if (rec.header("content-type") != "application/x-www-form-urlencoded")
                note(found, rec, "Content-Type " + rec.header("content-type"));
            if (rec.headers.count("authorization")) note(found, rec, "Authorization on the token request");
            auto fields = formFields(rec.body);
            // Both the order and the number of fields count; the values are judged in answer.
            if (fields.size() != 2 || fields[0].first != "client_id" || fields[1].first != "client_secret")
                note(found, rec, "form fields are not client_id, client_secret");
            break;
        }
        case BeesEndpoint::Relay: {
            jsonHeaders();
            // With exceptions turned off, a body that is no JSON gives a discarded value, which is
            // no object and so leaves keys empty.
            Json envelope = Json::parse(rec.body, nullptr, false);
            std::vector<std::string> keys;
            if (envelope.is_object())
                for (auto it = envelope.begin(); it != envelope.end(); ++it) keys.push_back(it.key());
            // ordered_json keeps the order of the text, so the three keys must come in just this
            // order. They are compared first, so the lookups after them find existing members.
            if (keys != std::vector<std::string>{"entity", "version", "payload"} || !envelope["entity"].is_string() ||
                !envelope["version"].is_string() || !envelope["payload"].is_string()) {
                note(found, rec, "envelope is not {entity, version, payload} of texts");
                break;
            }
            rec.entity = envelope["entity"];
            rec.version = envelope["version"];
            rec.payload = envelope["payload"];
            const Operation* op = findOperation(rec.entity, rec.version, req.method);
            if (!op) {
                note(found, rec, "no operation " + rec.entity + " " + rec.version + " " + req.method);
                break;
            }
            traceWith(op->prefix);
            // The payload is JSON held as text inside the envelope, so it takes a second parse.
            Json payload = Json::parse(rec.payload, nullptr, false);
            // The last test catches plain values: a payload of 5 is no array, which would
            // otherwise pass where an object is due.
            if (payload.is_discarded() || payload.is_array() != op->array || !(payload.is_array() || payload.is_object()))
                note(found, rec, std::string("payload is not a JSON ") + (op->array ? "array" : "object"));
            break;
        }
        case BeesEndpoint::Orders:
            jsonHeaders();
            traceWith("orders-get-v3-");
            break;
    }
}

void FakeBees::handle(BeesEndpoint endpoint, const httplib::Request& req, httplib::Response& res) {
    BeesRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    rec.body = req.body;
    rec.httpVersion = req.version;
    rec.tlsVersion = req.ssl ? SSL_get_version(req.ssl) : "none";
    // Reads back the number stored at the handshake; requests with the same number came over the
    // same connection.
    rec.connection = req.ssl ? static_cast<int>(reinterpret_cast<std::intptr_t>(SSL_get_app_data(req.ssl))) : 0;
    for (const auto& [name, value] : req.headers) rec.headers.emplace(lower(name), value);
    if (auto q = req.target.find('?'); q != std::string::npos) rec.query = req.target.substr(q + 1);

    std::vector<std::string> found;
    check(endpoint, req, rec, found);

    BeesFault fault;
    bool authorised;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = faults_.find(endpoint); it != faults_.end()) fault = it->second;
        // The counted fault goes down by one with each request to its endpoint. On reaching 0 it
        // wins over the standing fault for this request and is then dropped.
        if (auto it = countedFaults_.find(endpoint); it != countedFaults_.end() && --it->second.first <= 0) {
            fault = it->second.second;
            countedFaults_.erase(it);
        }
        std::string auth = rec.header("authorization");
        // The token endpoint needs no token; elsewhere one of those issued so far will do, as the
        // fake does not let them expire.
        authorised = endpoint == BeesEndpoint::Token;
        for (const std::string& t : tokens_)
            if (auth == "Bearer " + t) authorised = true;
        if (!authorised) found.push_back(rec.method + " " + rec.path + ": Authorization is not a token issued here");
        // Every request carries a trace id of its own: one seen before is a request sent again.
        const std::string trace = rec.header("requesttraceid");
        // A request without the header is left out, so two of them do not count as a repeat; check
        // has reported each already.
        if (trace != "<none>" && !traces_.insert(trace).second)
            found.push_back(rec.method + " " + rec.path + ": RequestTraceId " + trace +
                            " arrived twice: the same request was sent again");
        for (std::string& f : found) violations_.push_back(f);
        // Recorded before any delay or hang-up, so a test finds the request even when its client
        // never got a reply.
        requests_.push_back(rec);
        endpoints_.push_back(endpoint);
        std::string line = rec.method + " " + rec.path + (rec.query.empty() ? "" : "?" + rec.query) + " trace " +
                           rec.header("requesttraceid");
        if (endpoint == BeesEndpoint::Relay) line += " " + rec.entity + " " + rec.version;
        // The secret and the token are masked, so the log can be shown or kept in a file without
        // them.
        if (endpoint == BeesEndpoint::Token) line += " client_id=" + formFields(rec.body).front().second + " client_secret=***";
        else line += " Authorization: Bearer ***";
        writeLog(line);
        // Only marked here, as the reply has yet to be written; afterReply finds the mark by the
        // connection.
        if (fault.hangUp != BeesHangUp::None && fault.hangUp != BeesHangUp::BeforeReply)
            pendingHangUps_[req.ssl] = fault.hangUp;
    }
    // The request is read and recorded; the server's end of the connection goes, so the client
    // sees it close before any reply.
    if (fault.hangUp == BeesHangUp::BeforeReply) {
        // The outage must begin before the connection closes, or the client could reconnect to a
        // server that still answers.
        if (fault.outage != BeesOutage::None) goDown(fault.outage);
        ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
        // answer is not reached, so this request issues no token and settles no order.
        return;
    }

    if (fault.delay.count() > 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waiting on the condition variable releases the lock, so other requests are served
        // meanwhile.
        stopping_.wait_for(lock, fault.delay, [this] { return stopped_; });
    }
    // A notice answered with an error or cut off is not taken: the order stays pending.
    bool taken = (fault.status == 0 || fault.status < 300) && !fault.cut;
    // The normal answer comes first and the fault is laid over it. So a token request that a fault
    // fails with status 500 has still issued its token, which issuedTokens then lists.
    answer(endpoint, req, rec, res, authorised && taken, authorised);
    if (fault.status != 0) res.status = fault.status;
    if (fault.replaceBody) res.set_content(std::string(fault.body), "application/json");
    if (res.status == 204) res.body.clear();
    if (fault.cut) {
        // Announces 64 bytes more than the body, so the length is above zero even for an empty
        // one: the 17 bytes of the accepted reply become 81. The provider then fails at once, and
        // the client has headers but not the body they promise.
        std::size_t announced = res.body.size() + 64;
        res.body.clear();
        res.set_content_provider(announced, "application/json",
                                 [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    }
    if (fault.pad > 0) padBody(res, fault);
}

// The body, then the blanks, written 64 KiB at a time from wherever the sink has got to: the
// fake holds the body and one block of blanks, however long the reply.
void FakeBees::padBody(httplib::Response& res, const BeesFault& fault) {
    // httplib calls the providers after this function has returned, so they share ownership of the
    // body instead of referring to the local.
    auto head = std::make_shared<const std::string>(std::move(res.body));
    res.body.clear();
    const std::size_t total = head->size() + fault.pad;
    // Writes one piece from the given offset. A body of 17 bytes with 100000 blanks goes out as
    // 17, then 65536, then 34464 bytes. Blanks after a JSON value leave it valid JSON.
    auto writeFrom = [head, total](std::size_t offset, httplib::DataSink& sink) {
        static const std::string blanks(64 * 1024, ' ');
        if (offset < head->size()) return sink.write(head->data() + offset, std::min(blanks.size(), head->size() - offset));
        return sink.write(blanks.data(), std::min(blanks.size(), total - offset));
    };
    // Announced, the client learns the full length from the headers; otherwise the reply is
    // chunked and its size shows only as it arrives.
    if (fault.padAnnounced) {
        res.set_content_provider(total, "application/json",
                                 [writeFrom](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     return writeFrom(offset, sink);
                                 });
        return;
    }
    res.set_chunked_content_provider("application/json", [writeFrom, total](std::size_t offset, httplib::DataSink& sink) {
        // A chunked reply has no length to end it, so the provider has to say when it is done.
        if (offset >= total) {
            sink.done();
            return true;
        }
        return writeFrom(offset, sink);
    });
}

void FakeBees::answer(BeesEndpoint endpoint, const httplib::Request& req, const BeesRequest& rec,
                      httplib::Response& res, bool settle, bool authorised) {
    if (!authorised) {
        res.status = 401;
        res.set_content(R"({"error":"invalid_token"})", "application/json");
        return;
    }
    // handle has released the lock by now; calling this with it held would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    switch (endpoint) {
        case BeesEndpoint::Token: {
            auto fields = formFields(rec.body);
            std::string id, secret;
            for (const auto& [k, v] : fields) {
                if (k == "client_id") id = v;
                if (k == "client_secret") secret = v;
            }
            if (id != options_.clientId || secret != options_.clientSecret) {
                res.status = 401;
                res.set_content(R"({"error":"invalid_client"})", "application/json");
                return;
            }
            // The counter makes tokens differ, and the random part makes a token found in a log or
            // table certain to come from here.
            std::string token = "tok" + std::to_string(++tokenCounter_) + "-" + randomHex(24);
            tokens_.push_back(token);
            Json reply;
            reply["access_token"] = token;
            reply["token_type"] = "bearer";
            reply["expires_in"] = 3600;
            res.set_content(reply.dump(), "application/json");
            return;
        }
        case BeesEndpoint::Relay: {
            // Placed and denied notices settle a pending order.
            if (settle && rec.entity == "ORDERS" && req.method == "PATCH") {
                Json payload = Json::parse(rec.payload, nullptr, false);
                if (payload.is_array())
                    for (const Json& e : payload) {
                        // An element without an order object is passed over; the others in the
                        // array still count.
                        if (!e.is_object() || !e.contains("order") || !e["order"].is_object()) continue;
                        const Json& o = e["order"];
                        BeesNotice n;
                        n.status = o.value("status", "");
                        n.orderNumber = o.value("orderNumber", "");
                        if (o.contains("vendor") && o["vendor"].is_object())
                            n.vendorOrderNumber = o["vendor"].value("orderNumber", "");
                        n.order = o;
                        // Other statuses are recorded as notices but leave the order pending. A
                        // number that matches no pending order removes nothing and is recorded all
                        // the same.
                        if (n.status == "PLACED" || n.status == "DENIED")
                            std::erase_if(pending_, [&](const Json& p) {
                                return p.is_object() && p.value("orderNumber", "") == n.orderNumber;
                            });
                        notices_.push_back(std::move(n));
                    }
            }
            res.set_content(R"({"accepted":true})", "application/json");
            return;
        }
        case BeesEndpoint::Orders: {
            Json reply;
            if (pageSize_ == 0) {
                reply["orders"] = pending_;
            } else {
                // Serves the front of the list whatever page the query asks for; the next orders
                // move up as notices settle the first. With 5 pending and a size of 2 it returns 2
                // and hasNext is true; with 2 pending hasNext is false.
                const std::size_t n = std::min(pageSize_, pending_.size());
                reply["orders"] = std::vector<Json>(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
                reply["pagination"] = Json{{"page", 0}, {"pageSize", pageSize_}, {"hasNext", pending_.size() > n}};
            }
            res.set_content(reply.dump(), "application/json");
            return;
        }
    }
}

}  // namespace testsupport
