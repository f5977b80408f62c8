/*
 * Sets up a store whose client talks to a fake server in the same process, runs store passes
 * against it and checks what both sides recorded. A test queues rows, one pass sends them, and the
 * outcomes are read back from the store database by row id. The two helpers for failures build
 * such a fixture, set a fault on its fake and let the client run into it. The fake is built before
 * the store, whose HTTP options and settings are taken from it.
 */
#include "support/BeesFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/queue/SysTOLMControl.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {
// Fills in the fake's certificate only where the caller named none, so the stranger's certificate
// chosen in transportFixture survives.
http::HttpOptions withCa(http::HttpOptions http, const std::string& caFile) {
    if (http.caFile.empty()) http.caFile = caFile;
    return http;
}
}  // namespace

// The initialiser of f calls fake.caFile(), so fake must stay declared before f in the class;
// members are built in that order.
BeesFixture::BeesFixture(http::HttpOptions http)
    : f(defaultTime(), 12345, withCa(std::move(http), fake.caFile())) {
    prepareController(f);
    host::Server& s = f.S();
    s.SHSTK = s.SHDEB = s.SHCRD = "001";
    s.ModuleParams["SYS"][199] = fake.baseUrl();
    s.ModuleParams["SYS"][200] = fake.options().clientId;
    s.ModuleParams["SYS"][201] = fake.options().clientSecret;
    s.ModuleParams["SYS"][202] = fake.options().country;
}

// The body runs before the members are destroyed, so the fake is still there to be asked.
// ADD_FAILURE marks the test failed without throwing out of the destructor.
BeesFixture::~BeesFixture() {
    for (const std::string& violation : fake.violations()) ADD_FAILURE() << "the fake BEES server saw " << violation;
}

// Outcomes come back in the order of the rows, since they are looked up by the ids addTriggers
// returned.
std::vector<TrigOutcome> BeesFixture::run(const std::vector<Trig>& rows) {
    std::vector<long long> ids = addTriggers(storeDb(), rows);
    host::Process_Local_Triggers(S());
    std::vector<TrigOutcome> out;
    for (long long id : ids) out.push_back(triggerOutcome(storeDb(), id));
    return out;
}

// Searches for the plain text of the client secret and of the tokens issued so far, so it must be
// called after the pass it judges. A secret that was encoded or split up would not be found.
std::vector<std::string> BeesFixture::secretsLeaked() {
    std::vector<std::string> secrets = fake.issuedTokens();
    secrets.push_back(fake.options().clientSecret);
    std::vector<std::pair<std::string, std::string>> places;
    places.emplace_back("log", f.view().allLog());
    std::string queue;
    // The line feed after each cell keeps the end of one cell and the start of the next from
    // forming a false match; NULL counts as empty.
    for (const auto& row : select(storeDb(), "SELECT * FROM SVRTrig").rows)
        for (const auto& cell : row) queue += cell.value_or("") + "\n";
    places.emplace_back("SVRTrig", queue);
    for (const auto& entry : fs::directory_iterator(f.dir.path() / "prog" / "SQL")) {
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        places.emplace_back(entry.path().filename().string(), text.str());
    }
    std::vector<std::string> found;
    for (const auto& [place, text] : places)
        for (const std::string& secret : secrets)
            if (!secret.empty() && text.find(secret) != std::string::npos) found.push_back(place + ": " + secret);
    return found;
}

std::string expectSentAs(const BeesRequest& request, bees::RelayOp op, const TrigOutcome& out) {
    const bees::RelayOperation& expected = bees::relayOperation(op);
    EXPECT_EQ(request.entity, expected.entity);
    EXPECT_EQ(request.version, expected.version);
    EXPECT_EQ(request.method, expected.verb);
    const std::string trace = request.header("requesttraceid");
    // rfind with position 0 looks at the start only, so 0 means the trace begins with the prefix.
    EXPECT_EQ(trace.rfind(expected.tracePrefix, 0), 0u) << trace;
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully. Trace #Id:" + trace);
    return trace;
}

namespace {

// A client that gives up on a reply after 0.2 s, for the time-out cases: the fake holds its
// reply back far longer.
http::HttpOptions shortTimeouts(const std::string& caFile = "") {
    return {.caFile = caFile, .connectTimeout = std::chrono::milliseconds(200), .totalTimeout = std::chrono::milliseconds(200)};
}

}  // namespace

void expectPushFaults(std::span<const PushFault> cases, const std::function<void(BeesFixture&)>& prepare,
                      const std::function<Trig(const PushFault&)>& row) {
    for (const PushFault& c : cases) {
        SCOPED_TRACE(c.message);
        BeesFixture b = c.timeout ? BeesFixture(shortTimeouts()) : BeesFixture();
        // Runs before the fault is set, so requests made while preparing are not hit by it.
        prepare(b);
        b.fake.setFault(c.endpoint, c.fault);
        long long id = addTrigger(b.storeDb(), row(c));
        // Known texts in both columns let the checks below tell a column that was left alone from
        // one that was cleared or overwritten.
        exec(b.storeDb(), "UPDATE SVRTrig SET APIRequest = 'earlier request', "
                          "APIResponse = 'earlier reply' WHERE RecID = " + std::to_string(id));
        long long next = addTrigger(b.storeDb(), {.TxTp = "NOSUCH"});
        host::Process_Local_Triggers(b.S());
        TrigOutcome out = triggerOutcome(b.storeDb(), id);
        EXPECT_EQ(out.Status, "2");
        if (c.timeout) {
            EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
            EXPECT_NE(out.ReturnMsg.find("timed out after"), std::string::npos) << out.ReturnMsg;
        } else {
            EXPECT_EQ(out.ReturnMsg, c.message);
        }
        EXPECT_EQ(out.APIRequest, c.clearsRequest ? "" : "earlier request");
        EXPECT_EQ(out.APIResponse, "earlier reply");
        EXPECT_EQ(triggerOutcome(b.storeDb(), next).Status, "5");
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(b.secretsLeaked().empty()) << b.secretsLeaked().front();
    }
}

const std::vector<TransportFailure>& transportFailures() {
    // The delay of 4000 ms is twenty times the client's 200 ms. It does not lengthen the test to
    // match, because stopping the fake ends the wait.
    static const std::vector<TransportFailure> all = {
        {"time-out", {.delay = std::chrono::milliseconds(4000)}, false, "timed out after"},
        {"reply cut after its headers", {.cut = true}, false, "transfer closed"},
        {"untrusted certificate", {}, true, "certificate"},
    };
    return all;
}

// The options hold only the path of the stranger's certificate, so the folder should outlive the
// fixture.
std::unique_ptr<BeesFixture> transportFixture(const TransportFailure& failure, const TempDir& folder) {
    std::string ca;
    if (failure.strangerCa) {
        ca = (folder.path() / "stranger.pem").string();
        // The empty key path means that no key is written: the certificate serves only as
        // something to trust that did not sign the fake's.
        writeSelfSignedCertificate(ca, "");
    }
    // Only the held-back reply needs the short time-outs: a cut reply or a refused certificate
    // fails on its own, and a client that gave up after 0.2 s on a busy machine would report a
    // time-out in its place.
    http::HttpOptions http = BeesFixture::testHttp();
    if (failure.fault.delay > std::chrono::milliseconds(0)) http = shortTimeouts();
    http.caFile = ca;
    auto b = std::make_unique<BeesFixture>(http);
    // Only the relay is faulted, so the token request before it is answered normally. The stranger
    // case carries an empty fault and fails in the TLS handshake instead.
    b->fake.setFault(BeesEndpoint::Relay, failure.fault);
    return b;
}

}  // namespace testsupport
