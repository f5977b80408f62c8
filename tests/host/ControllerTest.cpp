#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "host/DispatchTables.h"
#include "host/Log.h"
#include "host/Server.h"
#include "host/SysTOLMControl.h"
#include "platform/os/Format.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace host;
using testsupport::addTrigger;
using testsupport::addTriggers;
using testsupport::ServerFixture;
using testsupport::Trig;
using testsupport::TrigOutcome;
using testsupport::triggerOutcome;

namespace {

enum Queue { Head, Store };

// A server ready for its trigger passes, with no handler registered: each test registers
// the test handlers its rows should reach.
struct Controller {
    explicit Controller(os::LocalDateTime now = testsupport::defaultTime(), std::uint64_t seed = 12345)
        : f(now, seed), S(f.S()) {
        testsupport::prepareController(f);
        S.Handlers = HandlerRegistry{};
    }
    std::filesystem::path db(Queue q) const { return q == Head ? f.headDb() : f.storeDb(); }
    TriggerRecord& current(Queue q) { return q == Head ? S.RemoteTrigger : S.LocalTrigger; }
    void runPasses() {
        Process_Remote_Triggers(S);
        Process_Local_Triggers(S);
    }
    // A routine handler that notes which rows reached it.
    void record(Queue q, const std::string& routine, bool result = true, const std::string& returnMsg = "") {
        S.Handlers.set(routine, [this, q, routine, result, returnMsg](Server&) {
            reached[current(q).RecID].push_back(routine);
            if (!returnMsg.empty()) current(q).ReturnMsg = returnMsg;
            return result;
        });
    }

    ServerFixture f;
    Server& S;
    std::map<long long, std::vector<std::string>> reached;
};

// A BEES-style row object: the body decides the outcome; every object counts its own end.
class TestObject : public TriggerObject {
public:
    TestObject(Server& S, std::function<bool(Server&)> body, int& destroyed)
        : S_(S), body_(std::move(body)), destroyed_(destroyed) {}
    ~TestObject() override { ++destroyed_; }
    bool Process() override { return body_(S_); }

private:
    Server& S_;
    std::function<bool(Server&)> body_;
    int& destroyed_;
};



}  // namespace

TEST(Controller, EveryCodeOfTheTablesSelectsItsLine) {
    // Spot checks of the match kinds over the tables as built.
    auto remoteLineOf = [](const std::string& txtp) {
        int n = 0;
        for (const auto& line : remoteDispatchTable()) {
            ++n;
            if (txtpMatches(line.match, line.codes, txtp)) return n;
        }
        return 0;
    };
    EXPECT_EQ(remoteDispatchTable().size(), 56u);  // 57 codes, two of them on one line
    EXPECT_EQ(localDispatchTable().size(), 32u);
    EXPECT_EQ(remoteLineOf("STKMSX"), 1);
    EXPECT_EQ(remoteLineOf(" STKASA "), 4);
    EXPECT_EQ(remoteLineOf("STKC0X"), 10);
    EXPECT_EQ(remoteLineOf("STKC"), 0);
    EXPECT_EQ(remoteLineOf("STKQSB"), 20);
    EXPECT_EQ(remoteLineOf("GLGCBT"), 39);
    EXPECT_EQ(remoteLineOf("VIPVDD"), 45);
    EXPECT_EQ(remoteLineOf("GSMMCR"), 56);
    EXPECT_EQ(remoteLineOf("gsmmcr"), 0);
}

TEST(Controller, ARowReadTwiceIsDispatchedOnce) {
    Controller c;
    c.record(Head, "stkdep_Process");
    long long id = addTrigger(c.f.headDb(), {.TxTp = "STKDEP", .Status = "P", .ProcessMacID = "4444444"});
    c.S.ClaimProcessID = 4444444;
    std::string row = "SELECT * FROM SVRTrig WHERE RecID = " + std::to_string(id);
    c.S.gData.remQryTrig.open(c.S.gData.RemoteDB.get(), row + " UNION ALL " + row);
    ASSERT_EQ(c.S.gData.remQryTrig.recordCount(), 2u);

    Dispatch_Remote_Triggers(c.S);

    EXPECT_EQ(c.reached[id].size(), 1u);
    EXPECT_EQ(triggerOutcome(c.f.headDb(), id).Status, "9");
}
