#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "platform/db/Error.h"
#include "support/TestSupport.h"

using host::ReadStatus;
using testsupport::Backend;
using testsupport::ServerFixture;

namespace {

class ReadQuery : public ::testing::TestWithParam<Backend> {
protected:
    ReadQuery() : f(GetParam()) {
        testsupport::seedCompany(f.storeDb(), "01", "001");
        testsupport::seedCompany(f.storeDb(), "01", "002");
        f.connect();
        // A query that still holds an earlier read: a failure must not leave those rows behind.
        EXPECT_TRUE(host::readQuery(q, f.S().gData.Vorlane, "SELECT [Branch] FROM SysBranch"));
    }

    ServerFixture f;
    db::Query q;
};

struct Case {
    const char* name;
    std::string sql;
    std::function<void(db::Query&)> take;
    bool ok;
    std::string message;  // a part of the database's words; the whole of them when it starts with '='
    bool fromDatabase = true;  // false: the failure is the caller's own exception
};

std::vector<Case> cases() {
    return {
        {"rows read and taken", "SELECT [Branch] FROM SysBranch WITH (NOLOCK) ORDER BY [Branch]",
         [](db::Query& rows) { EXPECT_EQ(rows.text("Branch"), "001"); }, true, ""},
        {"no row is no failure", "SELECT * FROM SysBranch WHERE [Branch] = '999'", {}, true, ""},
        {"a table the database lacks", "SELECT * FROM SysGone", {}, false, "no such table: SysGone"},
        {"a column the table lacks", "SELECT [Gone] FROM SysBranch", {}, false, "no such column: Gone"},
        {"a column the rows lack", "SELECT [Branch] FROM SysBranch", [](db::Query& rows) { rows.text("Gone"); }, false,
         "=Field 'Gone' not found"},
        {"a failure of the caller's own", "SELECT [Branch] FROM SysBranch",
         [](db::Query&) { throw std::out_of_range("branch list full"); }, false, "=branch list full", false},
        {"a text read as a number", "SELECT [Branch], 'abc' AS [Amount] FROM SysBranch",
         [](db::Query& rows) { rows.field("Amount").asFloat(); }, false, "='abc' is not a valid floating point value"},
    };
}

void expectStatus(const ReadStatus& read, const Case& c, const db::Query& q) {
    EXPECT_EQ(read.ok, c.ok);
    EXPECT_EQ(static_cast<bool>(read), c.ok);
    EXPECT_EQ(q.active(), c.ok);
    if (c.ok) {
        EXPECT_EQ(read.message, "");
    } else if (c.message[0] == '=') {
        EXPECT_EQ(read.message, c.message.substr(1));
    } else {
        EXPECT_NE(read.message.find(c.message), std::string::npos) << read.message;
    }
    if (c.ok) return;
    // A caller whose failure path is the exception gets the very one the read caught.
    try {
        read.rethrow();
    } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), read.message);
        EXPECT_EQ(dynamic_cast<const db::Error*>(&e) != nullptr, c.fromDatabase);
        EXPECT_EQ(dynamic_cast<const std::out_of_range*>(&e) != nullptr, !c.fromDatabase);
    }
}

}  // namespace

// Every way a read ends, on the link and on the bare connection: a failure is a status with the
// database's words and a closed query, never an exception and never the rows of an earlier read.
TEST_P(ReadQuery, AFailureIsAStatusWithTheDatabasesWordsAndAClosedQuery) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        expectStatus(host::readQuery(q, f.S().gData.Vorlane, c.sql, c.take), c, q);
        ASSERT_TRUE(host::readQuery(q, f.S().gData.Vorlane, "SELECT [Branch] FROM SysBranch"));
        expectStatus(host::readQuery(q, f.S().gData.Vorlane.get(), c.sql, c.take), c, q);
    }
    EXPECT_TRUE(f.view().reports.empty());

    f.S().gData.Vorlane.close();
    ReadStatus closed = host::readQuery(q, f.S().gData.Vorlane, "SELECT * FROM SysBranch");
    EXPECT_FALSE(closed);
    EXPECT_EQ(closed.message, "Connection is closed");
    EXPECT_FALSE(q.active());
    EXPECT_THROW(closed.rethrow(), db::Error);
}

// The reporting read raises the caller's report, the database's words after its text, only
// when the read fails; the usual report of a table read is error 999999 under the data-access
// library's name.
TEST_P(ReadQuery, TheReportingReadReportsOnlyAFailure) {
    const host::ReadReport own{"200009", "SQL Error Reading : STKBalance \r", "SysSTK", "sk_GetOnhandStock"};
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        f.view().reports.clear();
        ReadStatus read = host::readQueryReported(f.S(), own, q, f.S().gData.Vorlane, c.sql, c.take);
        expectStatus(read, c, q);
        if (c.ok) {
            EXPECT_TRUE(f.view().reports.empty());
            continue;
        }
        ASSERT_EQ(f.view().reports.size(), 1u);
        const host::SystemErrorReport& r = f.view().reports[0];
        EXPECT_EQ(r.xErrorNo, "200009");
        EXPECT_EQ(r.xMessage, "\rSQL Error Reading : STKBalance \r" + read.message);
        EXPECT_EQ(r.xPrgName, "SysSTK");
        EXPECT_EQ(r.xRoutine, "sk_GetOnhandStock");
    }

    f.view().reports.clear();
    const host::ReadReport table = host::tableReadReport("SysGone", "sli_LoadBranch");
    ReadStatus read = host::readQueryReported(f.S(), table, q, f.S().gData.Vorlane, "SELECT * FROM SysGone");
    EXPECT_FALSE(read);
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_EQ(f.view().reports[0].xErrorNo, "999999");
    EXPECT_EQ(f.view().reports[0].xMessage, "\rSQL Error on Table: SysGone :-\r" + read.message);
    EXPECT_EQ(f.view().reports[0].xPrgName, "Data.Win.ADODB");
    EXPECT_EQ(f.view().reports[0].xRoutine, "sli_LoadBranch");

    // A connection's loss is told once, its repeats not; a different failure met after it, on the
    // connection back under the link (as a driver that reconnects on its own brings it), is.
    host::DbLink& store = f.S().gData.Vorlane;
    store.live->close();
    struct After {
        Case read;
        bool back;  // the connection back under the link first
        bool reported;
    };
    const After afterLoss[] = {
        {{"the loss", "SELECT * FROM SysBranch", {}, false, "=Connection is closed"}, false, true},
        {{"a repeat of the loss", "SELECT * FROM SysBranch", {}, false, "=Connection is closed"}, false, false},
        {{"a refused read", "SELECT * FROM SysGone", {}, false, "no such table: SysGone"}, true, true},
        {{"a failure of the caller's own", "SELECT [Branch] FROM SysBranch",
          [](db::Query&) { throw std::out_of_range("branch list full"); }, false, "=branch list full", false},
         true, true},
    };
    for (const After& a : afterLoss) {
        SCOPED_TRACE(a.read.name);
        if (a.back && !store.connected()) store.live = db::openConnection(store.ConnectionString, store.Options);
        f.view().reports.clear();
        expectStatus(host::readQueryReported(f.S(), own, q, store, a.read.sql, a.read.take), a.read, q);
        EXPECT_EQ(f.view().reports.size(), a.reported ? 1u : 0u);
    }
}

// A record let go still counts but can no longer be read; a value taken leaves NULL behind and
// reaches the caller whole; the other records are untouched.
TEST_P(ReadQuery, ARecordLetGoCountsButReadsNoMoreAndATakenValueLeavesNull) {
    ASSERT_TRUE(host::readQuery(q, f.S().gData.Vorlane,
                                "SELECT [Branch], [BRName] FROM SysBranch WITH (NOLOCK) ORDER BY [Branch]"));
    q.first();
    q.releaseRecord();
    EXPECT_EQ(q.recordCount(), 2u);
    try {
        q.text("Branch");
        ADD_FAILURE() << "a released record was read";
    } catch (const db::Error& e) {
        EXPECT_STREQ(e.what(), "Field 'Branch': its record was released");
    }
    EXPECT_THROW(q.fieldAt(1), db::Error);
    EXPECT_THROW(q.take("BRName"), db::Error);

    q.next();
    const std::string name = q.text("BRName");
    EXPECT_EQ(q.take("BRName"), name);
    EXPECT_TRUE(q.field("BRName").isNull());
    EXPECT_EQ(q.take("BRName"), "");
    EXPECT_EQ(q.text("Branch"), "002");
    EXPECT_THROW(q.take("Gone"), db::Error);
    q.next();
    EXPECT_THROW(q.take("Branch"), db::Error);  // past the last record
    q.releaseRecord();                         // and nothing to let go there
    EXPECT_EQ(q.recordCount(), 2u);
}

// Without a current record (a closed query, an empty result, the cursor past the last row) every
// read throws the database layer's error naming the field; none reads past the rows.
TEST_P(ReadQuery, WithoutACurrentRecordEveryReadThrowsNamingTheField) {
    const std::vector<std::pair<const char*, std::function<void()>>> states = {
        {"closed", [&] { q.close(); }},
        {"empty result",
         [&] { ASSERT_TRUE(host::readQuery(q, f.S().gData.Vorlane, "SELECT [Branch] FROM SysBranch WHERE 1 = 0")); }},
        {"past the last record", [&] {
             ASSERT_TRUE(host::readQuery(q, f.S().gData.Vorlane, "SELECT [Branch] FROM SysBranch"));
             while (!q.eof()) q.next();
         }},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"field", [&] { q.field("Branch"); }},
        {"text", [&] { q.text("Branch"); }},
        {"fieldAt", [&] { q.fieldAt(0); }},
        {"take", [&] { q.take("Branch"); }},
    };
    for (const auto& [state, enter] : states) {
        for (const auto& [read, call] : reads) {
            SCOPED_TRACE(std::string(state) + ", " + read);
            enter();
            EXPECT_TRUE(q.eof());
            try {
                call();
                ADD_FAILURE() << "read without a current record";
            } catch (const db::Error& e) {
                // A closed query has no columns: the field is not found at all.
                if (q.active()) {
                    EXPECT_STREQ(e.what(), "Field 'Branch': no current record");
                }
            }
        }
    }
}

TOLM_ON_BOTH_BACKENDS(ReadQuery);
