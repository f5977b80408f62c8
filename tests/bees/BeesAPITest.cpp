#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "bees/BeesAPI.h"
#include "host/server/Server.h"
#include "support/BeesFixture.h"

using bees::Json;
using bees::RelayOp;
using bees::TBeesAPI;
using testsupport::BeesEndpoint;
using testsupport::BeesFault;
using testsupport::BeesFixture;
using testsupport::BeesHangUp;
using testsupport::BeesOutage;
using testsupport::TrigOutcome;

namespace {

TBeesAPI client(BeesFixture& b) {
    TBeesAPI api(b.S());
    bees::applyCompanySettings(b.S(), api);
    return api;
}

// One request of a client, by its verb: the endpoint it goes to and how the client sends it.
struct Call {
    const char* verb;
    BeesEndpoint endpoint;
    std::function<bool(TBeesAPI&)> send;
};

Call relayCall(RelayOp op) {
    const bees::RelayOperation& line = bees::relayOperation(op);
    return {line.verb, BeesEndpoint::Relay, [op, &line](TBeesAPI& api) {
                return api.Relay(op, line.payload == bees::PayloadKind::Array ? Json::array({1}) : Json::object());
            }};
}

const Call ordersCall{"GET", BeesEndpoint::Orders, [](TBeesAPI& api) { return api.GetOrders(nullptr); }};

// Standard promotion P1 of a beverage item, for a deal ("BEEXDA", a PUT).
void seedDeal(BeesFixture& b) {
    testsupport::openRaw(b.storeDb())->executeScript(R"SQL(
        INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Status, BeverageItem, IsEnabled)
        VALUES ('01', '001', 'S', 'S1', '', 'A', 'Y', 'Y');
        INSERT INTO STKCPRHdr (CO, Branch, CPRNo, Description, FromDate, ToDate)
        VALUES ('01', '001', 'P1', 'Winter', '2026/06/01', '2026/08/31');
        INSERT INTO STKCPRDet (CO, Branch, CPRNo, StockCode, LinkCode, FromQty, ToQty)
        VALUES ('01', '001', 'P1', 'S1', '', 1, 5);
    )SQL");
}

// The failure of a request whose kept connection closed under it.
std::string closedBeforeReply(const std::string& verb) {
    return "Connection closed before any reply: the kept connection the " + verb +
           " went on closed without a byte of reply, and the request is not sent again";
}

bool isTraceId(const std::string& id) {
    if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    return id[12] == '4' && std::string("89ab").find(id[16]) != std::string::npos;
}

}  // namespace

TEST(BeesAPI, TraceIdsAreVersionFourHexAndNeverRepeat) {
    BeesFixture b;
    TBeesAPI api = client(b);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = api.NewTraceId();
        EXPECT_TRUE(isTraceId(id)) << id;
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
}

TEST(BeesAPI, TokenReplyDecidesTheOutcome) {
    struct Case {
        const char* name;
        BeesFault fault;
        std::string secret;  // empty: the right one
        std::string error;   // empty: success
    };
    const Case cases[] = {
        {"accepted", {}, "", ""},
        {"refused", {.status = 401}, "", "HTTP Error generating bearer token: 401 - Unauthorized"},
        {"wrong secret", {}, "wrong", "HTTP Error generating bearer token: 401 - Unauthorized"},
        {"not JSON", {.replaceBody = true, .body = "x"}, "", "Error generating bearer token: 200 - OK"},
        {"array", {.replaceBody = true, .body = "[]"}, "", "Error generating bearer token: Invalid JSON response"},
        {"no access_token", {.replaceBody = true, .body = "{}"}, "", "HTTP Error generating bearer token: 200 - OK"},
        {"server error", {.status = 500}, "", "HTTP Error generating bearer token: 500 - Internal Server Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeesFixture b;
        b.fake.setFault(BeesEndpoint::Token, c.fault);
        TBeesAPI api = client(b);
        if (!c.secret.empty()) api.ClientSecret = c.secret;
        EXPECT_EQ(api.GenerateToken(), c.error.empty());
        EXPECT_EQ(api.LastErrorMessage(), c.error);
        if (c.error.empty()) {
            // The secret with "&", "+", "=", a blank and a letter outside ASCII arrived intact.
            ASSERT_EQ(b.fake.issuedTokens().size(), 1u);
            EXPECT_EQ(api.BearerToken, b.fake.issuedTokens()[0]);
        } else {
            EXPECT_EQ(api.BearerToken, "");
        }
        EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
    }
}

TEST(BeesAPI, RelayStatusesAreJudgedPerVerb) {
    struct Case {
        RelayOp op;
        BeesFault fault;
        std::string error;  // empty: success
    };
    const Json array = Json::array({1});
    const Json object = {{"vendorItemIds", Json::array({"A"})}};
    const Case cases[] = {
        {RelayOp::CreateItems, {}, ""},
        {RelayOp::CreateItems, {.status = 206}, ""},
        {RelayOp::CreateAccount, {.status = 201}, ""},
        {RelayOp::CreateItems, {.status = 500}, "HTTP/1.1 500 Internal Server Error"},
        {RelayOp::CreateItems, {.status = 302}, "HTTP/1.1 302 Found"},
        {RelayOp::CreateItems, {.status = 207}, "HTTP Error: 207 - Multi-Status"},
        {RelayOp::DeleteItems, {}, ""},
        {RelayOp::DeleteItems, {.status = 204}, ""},
        {RelayOp::DeleteItems, {.status = 202}, ""},
        {RelayOp::DeleteItems, {.status = 201}, "HTTP Error: 201 - Created"},
        {RelayOp::DeleteItems, {.status = 206}, "HTTP Error: 206 - Partial Content"},
        {RelayOp::DeleteItems, {.status = 500}, "Error: HTTP/1.1 500 Internal Server Error"},
    };
    BeesFixture b;
    TBeesAPI api = client(b);
    ASSERT_TRUE(api.GenerateToken());
    for (const Case& c : cases) {
        const bees::RelayOperation& line = bees::relayOperation(c.op);
        SCOPED_TRACE(std::string(line.name) + " " + std::to_string(c.fault.status));
        b.fake.setFault(BeesEndpoint::Relay, c.fault);
        bool ok = api.Relay(c.op, line.payload == bees::PayloadKind::Array ? array : object);
        EXPECT_EQ(ok, c.error.empty());
        EXPECT_EQ(api.LastErrorMessage(), c.error);
        EXPECT_EQ(api.LastResponse(), ok ? (c.fault.status == 204 ? "" : R"({"accepted":true})") : "");
        EXPECT_EQ(api.TraceId().rfind(line.tracePrefix, 0), 0u);
    }
    EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
}

TEST(BeesAPI, EveryRelayOperationSendsWhatThePlatformDocuments) {
    // The fake keeps its own copy of the operation table: each request is checked against it.
    BeesFixture b;
    TBeesAPI api = client(b);
    ASSERT_TRUE(api.GenerateToken());
    Json text = Json::array({{{"name", "Caf\xC3\xA9 \"1\"\n"}}});
    for (const bees::RelayOperation& line : bees::relayOperations()) {
        Json payload = line.payload == bees::PayloadKind::Array ? text : Json{{"ids", text}};
        EXPECT_TRUE(api.Relay(line.op, payload)) << line.name << ": " << api.LastErrorMessage();
    }
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), bees::relayOperations().size());
    EXPECT_EQ(sent[0].header("authorization"), "Bearer " + api.BearerToken);
    EXPECT_EQ(sent.back().payload, R"([{"name":"Caf\u00e9 \"1\"\u000a"}])");
    EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
}

TEST(BeesAPI, PendingOrdersAddressAndReplies) {
    BeesFixture b;
    TBeesAPI api = client(b);
    ASSERT_TRUE(api.GenerateToken());
    const std::string address = b.fake.baseUrl() + "/api/v1/order-service/v3/orders";

    EXPECT_TRUE(api.GetOrders(nullptr));
    EXPECT_EQ(b.S().LocalTrigger.APIRequest, address);
    EXPECT_EQ(api.LastResponse(), R"({"orders":[]})");
    EXPECT_EQ(api.TraceId().rfind("orders-get-v3-", 0), 0u);

    bees::QueryParams none;
    EXPECT_TRUE(api.GetOrders(&none));
    EXPECT_EQ(b.S().LocalTrigger.APIRequest, address + "?");

    bees::QueryParams params{{"orderStatus", "PENDING"}, {"vendorId", "v 1&2/\xC3\xA9"}};
    b.fake.setFault(BeesEndpoint::Orders, {.status = 204});
    EXPECT_TRUE(api.GetOrders(&params));
    EXPECT_EQ(api.LastResponse(), "No content");
    EXPECT_EQ(b.fake.requests().back().query, "orderStatus=PENDING&vendorId=v%201%262%2F%C3%A9");

    b.S().LocalTrigger.APIRequest.clear();
    b.fake.setFault(BeesEndpoint::Orders, {.status = 503});
    EXPECT_FALSE(api.GetOrders(&params));
    EXPECT_EQ(api.LastErrorMessage(), "Error: HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(b.S().LocalTrigger.APIRequest, address + "?orderStatus=PENDING&vendorId=v%201%262%2F%C3%A9");
    EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
}

TEST(BeesAPI, TransportFailuresCarryTheTransportText) {
    for (const auto& c : testsupport::transportFailures()) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir folder;
        auto b = testsupport::transportFixture(c, folder);
        TBeesAPI api = client(*b);
        if (!c.strangerCa) { ASSERT_TRUE(api.GenerateToken()); }
        EXPECT_FALSE(api.Relay(RelayOp::DeleteItems, Json::object()));
        EXPECT_EQ(api.LastErrorMessage().rfind("Error: ", 0), 0u) << api.LastErrorMessage();
        EXPECT_NE(api.LastErrorMessage().find(c.text), std::string::npos) << api.LastErrorMessage();
        if (c.strangerCa) {
            // No reply arrived: the token text carries status 0 and the transport's text.
            EXPECT_FALSE(api.GenerateToken());
            EXPECT_EQ(api.LastErrorMessage().rfind("HTTP Error generating bearer token: 0 - ", 0), 0u);
            EXPECT_TRUE(b->fake.requests().empty());
        }
    }
}

// An http base address in the parameters: the client speaks only https, so no request carries
// the secret in the clear; an empty one is said to be missing. A plain listener on loopback that would answer like BEES stands at
// the address and sees nothing.
TEST(BeesAPI, APlainHttpBaseAddressFailsTheRowAndNothingIsSent) {
    httplib::Server plain;
    std::mutex mutex;
    std::vector<std::string> received;
    auto answer = [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(req.method + " " + req.path + " " + req.body);
        res.set_content(R"({"access_token":"plain","orders":[]})", "application/json");
    };
    plain.Get(".*", answer);
    plain.Post(".*", answer);
    plain.Delete(".*", answer);
    const int port = plain.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread listener([&] { plain.listen_after_bind(); });
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            server.stop();
            thread.join();
        }
    } stop{plain, listener};

    const std::string refused =
        "BEES base address refused: it must begin with https:// (SYS parameter 199); nothing was sent";
    BeesFixture b;
    testsupport::openRaw(b.storeDb())
        ->executeScript("INSERT INTO DEBMaster (CO, Branch, Account, BEESInd) VALUES ('01', '001', 'D1', 'Y')");
    b.S().ModuleParams["SYS"][199] = "http://127.0.0.1:" + std::to_string(port);
    // A push through the frame's send step, and the order read with its own token request.
    auto out = b.run({{.TxTp = "BEEACD"}, {.TxTp = "BEEODG"}});
    EXPECT_EQ(out[0].Status, "2");
    EXPECT_EQ(out[0].ReturnMsg, "Failed to Delete Accounts: " + refused);
    EXPECT_EQ(out[1].Status, "2");
    EXPECT_EQ(out[1].ReturnMsg, "Failed to Generate Access Token for Orders [GET]: " + refused);

    // The client refuses every operation, not only the token.
    TBeesAPI api = client(b);
    api.BearerToken = "earlier";
    EXPECT_FALSE(api.Relay(RelayOp::DeleteItems, Json::object()));
    EXPECT_EQ(api.LastErrorMessage(), refused);
    EXPECT_FALSE(api.GetOrders(nullptr));
    EXPECT_EQ(api.LastErrorMessage(), refused);

    // No address at all is said to be missing, naming the parameter, not blamed on its scheme.
    for (const char* missing : {"", "   "}) {
        b.S().ModuleParams["SYS"][199] = missing;
        EXPECT_EQ(b.runOne({.TxTp = "BEEACD"}).ReturnMsg,
                  "Failed to Delete Accounts: BEES base address missing: SYS parameter 199 is empty or could not be "
                  "read; nothing was sent")
            << "'" << missing << "'";
    }

    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(received.empty()) << received.front();
    EXPECT_TRUE(b.fake.requests().empty());
    EXPECT_TRUE(b.secretsLeaked().empty()) << b.secretsLeaked().front();
}

// A client keeps its connection: its token and every operation after it, whatever the verb,
// go over one TLS connection, and the next client makes its own. Through the store pass each
// unit's client (its token and its call) is one connection.
TEST(BeesAPI, TheRequestsOfOneClientGoOverOneConnection) {
    BeesFixture b;
    {
        TBeesAPI api = client(b);
        ASSERT_TRUE(api.GenerateToken());
        for (RelayOp op : {RelayOp::CreateItems, RelayOp::DeleteItems, RelayOp::CreateAccount, RelayOp::UpdateOrders})
            EXPECT_TRUE(relayCall(op).send(api)) << api.LastErrorMessage();
        EXPECT_TRUE(ordersCall.send(api)) << api.LastErrorMessage();
    }
    testsupport::openRaw(b.storeDb())
        ->executeScript("INSERT INTO DEBMaster (CO, Branch, Account, BEESInd) VALUES ('01', '001', 'D1', 'Y')");
    auto out = b.run({{.TxTp = "BEEACD"}, {.TxTp = "BEEODG"}});
    EXPECT_EQ(out[0].Status, "9") << out[0].ReturnMsg;
    EXPECT_EQ(out[1].Status, "9") << out[1].ReturnMsg;

    std::vector<int> connections;
    for (const auto& request : b.fake.requests()) connections.push_back(request.connection);
    EXPECT_EQ(connections, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(b.fake.connections(), 3);
    EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
}

// The peer closes the connection its client left idle, plainly or with TLS's close notice
// first: the next request, whatever its verb, goes once, on a new connection that the client
// keeps from then on.
TEST(BeesAPI, AConnectionThePeerClosedIsReplacedBeforeTheNextRequest) {
    const Call calls[] = {ordersCall, relayCall(RelayOp::CreateAccount), relayCall(RelayOp::UpdateOrders)};
    BeesFixture b;
    int hangUps = 0;
    for (BeesHangUp hangUp : {BeesHangUp::AfterReply, BeesHangUp::AfterReplyWithNotice}) {
        for (const Call& call : calls) {
            SCOPED_TRACE(std::string(call.verb) + (hangUp == BeesHangUp::AfterReply ? "" : " after a close notice"));
            TBeesAPI api = client(b);
            b.fake.setFaultOn(BeesEndpoint::Token, 1, {.hangUp = hangUp});
            ASSERT_TRUE(api.GenerateToken());
            // The client goes on only once the fake has closed: a request already on its way
            // would meet the close in flight, which is the next test's case.
            ASSERT_TRUE(b.fake.awaitHangUps(++hangUps));
            const std::size_t before = b.fake.requests().size();
            const int closed = b.fake.requests().back().connection;

            EXPECT_TRUE(call.send(api)) << api.LastErrorMessage();
            EXPECT_TRUE(ordersCall.send(api)) << api.LastErrorMessage();
            const auto sent = b.fake.requests();
            ASSERT_EQ(sent.size(), before + 2);
            EXPECT_EQ(sent[before].method, call.verb);
            EXPECT_NE(sent[before].connection, closed);
            EXPECT_EQ(sent[before + 1].connection, sent[before].connection);
        }
    }
    EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
}

// A client loads the certificates it trusts once, however many connections it makes: the CA
// file named, and nothing of the system's store beside it.
TEST(BeesAPI, AClientLoadsItsCertificateFileOnceForAllItsConnections) {
    BeesFixture b;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Each open is followed by its close: successive events alike would be read as one.
    ASSERT_GE(inotify_add_watch(watch, b.fake.caFile().c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    {
        TBeesAPI api = client(b);
        b.fake.setFaultOn(BeesEndpoint::Token, 1, {.hangUp = BeesHangUp::AfterReply});
        ASSERT_TRUE(api.GenerateToken()) << api.LastErrorMessage();
        ASSERT_TRUE(b.fake.awaitHangUps(1));
        b.fake.setFaultOn(BeesEndpoint::Orders, 1, {.hangUp = BeesHangUp::AfterReply});
        ASSERT_TRUE(ordersCall.send(api)) << api.LastErrorMessage();
        ASSERT_TRUE(b.fake.awaitHangUps(2));
        ASSERT_TRUE(ordersCall.send(api)) << api.LastErrorMessage();
    }
    EXPECT_EQ(b.fake.connections(), 3);
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            opens += (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) != 0;
    close(watch);
    EXPECT_EQ(opens, 1);
}

// A kept connection closes after a request went out and before a byte of reply came: the peer
// read the request and hung up, or closed the connection right after its last reply as the
// request arrived, unread (then a long body meets the close while it is still going out). The
// client cannot tell which, nor whether the peer acted on it: whatever its verb, the request
// fails and never arrives a second time (the fixture fails a case on a trace id seen twice),
// and no new connection is opened for it. Each later request to that peer has a connection of
// its own and goes through.
TEST(BeesAPI, ARequestWhoseKeptConnectionClosedBeforeAnyReplyFailsAndIsNotSentAgain) {
    const std::string longText(4 << 20, 'x');
    const Call longPut{"PUT", BeesEndpoint::Relay,
                       [&](TBeesAPI& api) { return api.Relay(RelayOp::CreateItems, Json::array({longText})); }};
    const Call calls[] = {relayCall(RelayOp::CreateAccount), relayCall(RelayOp::UpdateOrders),
                          relayCall(RelayOp::CreateItems),   relayCall(RelayOp::DeleteItems),
                          ordersCall,                        longPut};
    for (BeesHangUp hangUp : {BeesHangUp::BeforeReply, BeesHangUp::AfterReplyOnTheNextRequest}) {
        for (const Call& call : calls) {
            const bool read = hangUp == BeesHangUp::BeforeReply;
            SCOPED_TRACE(std::string(call.verb) + (&call == &calls[5] ? " of a long body" : "") +
                         (read ? ", read" : ", unread"));
            // A sanitizer build can take the fake longer than the fixture's 5 s to check a 4 MiB
            // body: the long body's requests are given a minute, a bound, not a wait.
            http::HttpOptions options = BeesFixture::testHttp();
            if (&call == &calls[5]) options.totalTimeout = std::chrono::seconds(60);
            BeesFixture b(options);
            TBeesAPI api = client(b);
            b.fake.setFaultOn(read ? call.endpoint : BeesEndpoint::Token, 1, {.hangUp = hangUp});
            ASSERT_TRUE(api.GenerateToken());
            EXPECT_FALSE(call.send(api));
            const bool prefixed = call.endpoint == BeesEndpoint::Orders || std::string(call.verb) == "DELETE";
            EXPECT_EQ(api.LastErrorMessage(), (prefixed ? "Error: " : "") + closedBeforeReply(call.verb));
            EXPECT_EQ(b.fake.requestsTo(call.endpoint).size(), read ? 1u : 0u);
            EXPECT_EQ(b.fake.connections(), 1) << "a connection opened for a request not sent again";

            EXPECT_TRUE(call.send(api)) << api.LastErrorMessage();
            EXPECT_TRUE(ordersCall.send(api)) << api.LastErrorMessage();
            const auto sent = b.fake.requests();
            ASSERT_GE(sent.size(), 3u);
            const int token = sent.front().connection, again = sent[sent.size() - 2].connection;
            EXPECT_EQ(sent[sent.size() - 2].method, call.verb);
            EXPECT_GT(again, token);
            EXPECT_GT(sent.back().connection, again);
        }
    }

    // A client's first request has a new connection, where curl never sends a request again:
    // its peer hanging up fails it with curl's own words.
    BeesFixture b;
    b.fake.setFaultOn(BeesEndpoint::Token, 1, {.hangUp = BeesHangUp::BeforeReply});
    TBeesAPI api = client(b);
    EXPECT_FALSE(api.GenerateToken());
    EXPECT_EQ(api.LastErrorMessage(), "HTTP Error generating bearer token: 0 - Empty reply from server");
    EXPECT_EQ(b.fake.requestsTo(BeesEndpoint::Token).size(), 1u);
}

// A peer that closes every connection right after its reply, each time as the client's next
// request arrives on it, unread. The first request of the run that meets the close fails its
// row; from then on each request of the run has a connection of its own and arrives once, and
// every row goes through, whatever its verb, pass after pass.
TEST(BeesAPI, APeerThatClosesAfterEveryReplyFailsOneRowARun) {
    BeesFixture b;
    seedDeal(b);
    testsupport::openRaw(b.storeDb())->executeScript(R"SQL(
        INSERT INTO DEBMaster (CO, Branch, Account, Status, BEESInd) VALUES ('01', '001', 'D1', 'O', 'Y');
        INSERT INTO SysFiles (CO, Branch, FileId, FileName, FileTitle, FilePurpose, FileType, FileUrl)
        VALUES ('01', '001', 'F1', 'a.pdf', 'Terms', 'TERMS', 'PDF', 'https://x/a.pdf');
    )SQL");
    for (BeesEndpoint endpoint : {BeesEndpoint::Token, BeesEndpoint::Relay, BeesEndpoint::Orders})
        b.fake.setFault(endpoint, {.hangUp = BeesHangUp::AfterReplyOnTheNextRequest});
    // POST, PATCH, PUT, DELETE and GET.
    const std::vector<testsupport::Trig> rows = {
        {.TxTp = "BEEDWA"}, {.TxTp = "BEEFLA"}, {.TxTp = "BEEXDA", .DocNo = "P1"}, {.TxTp = "BEEACD"}, {.TxTp = "BEEODG"}};

    auto out = b.run(rows);
    EXPECT_EQ(out[0].Status, "2");
    EXPECT_EQ(out[0].ReturnMsg, "Failed to Create Delivery Windows: " + closedBeforeReply("POST"));
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(out[i].Status, "9") << rows[i].TxTp << ": " << out[i].ReturnMsg;
    for (const TrigOutcome& again : b.run(rows)) EXPECT_EQ(again.Status, "9") << again.ReturnMsg;

    // The first row's token and every request after its failed one, each on its own connection.
    const auto sent = b.fake.requests();
    EXPECT_EQ(sent.size(), 1 + 2 * 9u);
    std::set<int> connections;
    for (const auto& request : sent) EXPECT_TRUE(connections.insert(request.connection).second) << request.method;
    EXPECT_TRUE(b.secretsLeaked().empty()) << b.secretsLeaked().front();
}

// A PUT the peer read and then closed its connection on without a byte of reply: it may have
// acted on it, and it arrives once; its row fails with the client's text.
TEST(BeesAPI, APutReadAndClosedWithoutAReplyFailsItsRowAndArrivesOnce) {
    BeesFixture b;
    seedDeal(b);
    b.fake.setFaultOn(BeesEndpoint::Relay, 1, {.hangUp = BeesHangUp::BeforeReply});
    TrigOutcome out = b.runOne({.TxTp = "BEEXDA", .DocNo = "P1"});
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "Standard Promotions Deals Creation Failed: " + closedBeforeReply("PUT"));
    const auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
}

// A peer reads a request on the kept connection and goes down under it (a restart, a crash, a
// fail-over), so it may have acted on it. However the peer then meets new connections (refuses
// them, cuts them before their TLS handshake, or leaves them unanswered), the row fails at once
// as one whose connection closed before any reply, never as one that could not connect; no new
// connection is opened for the request, and the peer gets a connection of its own from then on.
TEST(BeesAPI, ARequestReadByAPeerThatGoesDownFailsAsClosedBeforeAnyReplyAndOpensNoConnection) {
    const std::pair<const char*, BeesOutage> outages[] = {
        {"refused", BeesOutage::Refused}, {"cut", BeesOutage::Cut}, {"stalled", BeesOutage::Stalled}};
    for (const auto& [name, outage] : outages) {
        SCOPED_TRACE(name);
        BeesFixture b;
        seedDeal(b);
        b.fake.setFaultOn(BeesEndpoint::Relay, 1, {.hangUp = BeesHangUp::BeforeReply, .outage = outage});
        TrigOutcome out = b.runOne({.TxTp = "BEEXDA", .DocNo = "P1"});
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg, "Standard Promotions Deals Creation Failed: " + closedBeforeReply("PUT"));
        EXPECT_EQ(b.fake.requestsTo(BeesEndpoint::Relay).size(), 1u);
        EXPECT_EQ(b.fake.connections(), 1);
        EXPECT_EQ(b.fake.connectionsWhileDown(), 0);
        EXPECT_TRUE(b.S().closingPeers().contains(b.fake.baseUrl()));
    }
}

// The fake takes a trace id it has seen before for the same request sent again: the fixture
// fails every BEES test on it.
TEST(BeesAPI, TheFakeTakesATraceIdSeenTwiceForARequestSentAgain) {
    testsupport::FakeBees fake;
    httplib::SSLClient raw("127.0.0.1", fake.port());
    raw.set_ca_cert_path(fake.caFile().c_str());
    const httplib::Headers headers{{"Country", "ZA"}, {"RequestTraceId", "token-0123456789ab4def8123456789abcdef"}};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(raw.Post("/api/auth/token", headers, "client_id=a&client_secret=b", "application/x-www-form-urlencoded"));
    std::vector<std::string> twice;
    for (const std::string& violation : fake.violations())
        if (violation.find("arrived twice") != std::string::npos) twice.push_back(violation);
    EXPECT_EQ(twice, std::vector<std::string>{"POST /api/auth/token: RequestTraceId "
                                              "token-0123456789ab4def8123456789abcdef arrived twice: the same request "
                                              "was sent again"});
}
