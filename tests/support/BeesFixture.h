#pragma once
// A store of company "01", branch "001" whose BEES settings point at a fake BEES server on
// loopback, ready for the store pass: the frame every BEES unit's tests start from.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bees/BeesAPI.h"
#include "support/FakeBees.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

namespace testsupport {

class BeesFixture {
public:
    // Time-outs of 5 s unless told otherwise; the CA file is the fake's.
    static http::HttpOptions testHttp() {
        return {.caFile = "", .connectTimeout = std::chrono::seconds(5), .totalTimeout = std::chrono::seconds(5)};
    }
    explicit BeesFixture(http::HttpOptions http = testHttp());
    // Fails the test when the fake saw a request break the platform's rules or a client's:
    // one sent twice above all, which no case may provoke and a case need not look for.
    ~BeesFixture();

    host::Server& S() { return f.S(); }
    std::filesystem::path storeDb() const { return f.storeDb(); }

    // Queues store rows and runs one store pass over them.
    std::vector<TrigOutcome> run(const std::vector<Trig>& rows);
    TrigOutcome runOne(const Trig& row) { return run({row}).front(); }

    // Every place a secret must never reach: the log, the store queue, the SQL error files.
    // Returns what was found ("log: ...").
    std::vector<std::string> secretsLeaked();

    FakeBees fake;
    ServerFixture f;
};

// Checks the one relay request a row made against the operation's line of the platform's table
// (entity, version, verb, trace prefix), and that the row ended "9" naming that trace. Returns
// the trace id.
std::string expectSentAs(const BeesRequest& request, bees::RelayOp op, const TrigOutcome& out);

// A push unit's failure: the row's type, the endpoint the fake fails and how, and the message
// the row fails with (with a time-out, its beginning: the transport's text follows).
struct PushFault {
    const char* txTp;
    BeesEndpoint endpoint;
    BeesFault fault;
    std::string message;
    bool timeout = false;
    // A unit that starts its record of sends afresh leaves the row no earlier request.
    bool clearsRequest = false;
};

// Runs each case on a fixture of its own, set up by `prepare`, with the case's row (made by
// `row`, holding an earlier request and reply) queued before one of an unknown type: the row
// fails "2" with the case's message and keeps the earlier reply, the pass goes on to the next
// row, and no secret leaks. A time-out case's client has short time-outs.
void expectPushFaults(std::span<const PushFault> cases, const std::function<void(BeesFixture&)>& prepare,
                      const std::function<Trig(const PushFault&)>& row);

// The ways a request can fail before a reply is judged: the relay held back past the
// client's short time-out, the reply cut after its headers, a certificate the client does
// not trust. text is part of the transport's own message.
struct TransportFailure {
    const char* name;
    BeesFault fault;
    bool strangerCa;
    std::string text;
};
const std::vector<TransportFailure>& transportFailures();

// A fixture whose client has short time-outs for a held-back reply and, for a stranger CA,
// trusts a certificate of its own made in `folder` instead of the fake's.
std::unique_ptr<BeesFixture> transportFixture(const TransportFailure& failure, const TempDir& folder);

}  // namespace testsupport
