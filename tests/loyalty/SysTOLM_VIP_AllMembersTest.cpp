/*
 * Checks the transfer of all loyalty members at once, up from a store (VIPBUM, run by
 * Process_Local_Triggers) and down from head office (VIPALM, run by Process_Remote_Triggers). The
 * tests make the target refuse one member or drop a child table at the source, then look at which
 * members arrived and how the queue row ended. The two directions differ when a member is refused:
 * the upload carries on with the next one, while the download stops there. In both, a later run
 * over the partly filled tables completes the copy.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "loyalty/LoyaltyTestKit.h"
#include "support/TriggerQueue.h"

using namespace loyaltytest;
using testsupport::ServerFixture;

namespace {

// `members` members numbered from 1001 in one side's tables ("POSVIP" or "GSMVIP"), each with
// two categories, a card, a document and two point transactions of that document.
void seedMembers(const fs::path& db, const std::string& prefix, int members) {
    // Integer division gives two rows in a row the same member: {i} = 1 and 2 both yield 1001, 3
    // and 4 yield 1002. The {i} % 2 below then gives each member the categories C1 and C0.
    const std::string two = "1000 + ({i} + 1) / 2";
    seed(db, prefix + "Members", Values{{"VIPNo", "1000 + {i}"}, {"CO", "'01'"}}, members, "m");
    seed(db, prefix + "MemCats", Values{{"VIPNo", two}, {"VIPCatCode", "'C' || ({i} % 2)"}}, 2 * members, "m");
    seed(db, prefix + "MemCards", Values{{"VIPNo", "1000 + {i}"}, {"OldCardNo", "'K'"}}, members, "m");
    Values doc = {{"VIPNo", "1000 + {i}"}, {"TxTp", "'POSINV'"}, {"DocNo", "'D'"}, {"CO", "'01'"}, {"SourceBranch", "'001'"}};
    seed(db, prefix + "Docs", doc, members, "m");
    doc["VIPNo"] = two;
    seed(db, prefix + "Txan", doc, 2 * members, "m");
}

}  // namespace

TEST(VipAllMembers, TheUploadGoesOnPastARefusedMemberAndSaysHowManyWereLeftOut) {
    ServerFixture f;
    seedMembers(f.storeDb(), "POSVIP", 250);
    // Members run from 1001 to 1250, so 1100 is the hundredth, with 150 still to come after it.
    refuseInsert(f.headDb(), "GSMVIPMembers", "NEW.VIPNo = 1100", "member refused");
    prepareStore(f, f, "01", "001");
    long long row = testsupport::addTrigger(f.storeDb(), {.TxTp = "VIPBUM"});

    host::Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "[VIPBUM] - Failed to add data: 1 of 250 members");
    EXPECT_EQ(count(f.headDb(), "GSMVIPMembers"), "249");
    // 249 members with two transactions each make 498; the refused member's children are left out
    // along with it.
    EXPECT_EQ(count(f.headDb(), "GSMVIPTxan"), "498");
    EXPECT_EQ(count(f.headDb(), "GSMVIPMemCats", "VIPNo = 1100"), "0");
    // Progress counts the members gone through, not those written: 1100 was refused, yet the log
    // still reaches 100/250 and ends at 250/250.
    for (const char* line : {"Global Member Data Updates : 100/250", "Global Member Data Updates : 200/250",
                             "Global Member Data Updates - DONE : 250/250"})
        EXPECT_TRUE(f.view().logged(line)) << line;
    // The last count appears in the DONE line alone, as 250 is not a multiple of 100.
    EXPECT_FALSE(f.view().logged("Global Member Data Updates : 250/250"));
    EXPECT_EQ(f.view().reports.size(), 1u);

    // With the refusal gone the same trigger writes every member, and nothing twice.
    script(f.headDb(), "DROP TRIGGER RefuseGSMVIPMembers");
    long long again = testsupport::addTrigger(f.storeDb(), {.TxTp = "VIPBUM"});
    host::Process_Local_Triggers(f.S());
    EXPECT_EQ(testsupport::triggerOutcome(f.storeDb(), again).Status, "9");
    // Whole tables are compared, so a row added twice for the 249 members already there would show
    // up as a difference.
    for (const char* table : {"Members", "MemCats", "MemCards", "Docs", "Txan"})
        EXPECT_EQ(tableRows(f.headDb(), std::string("GSMVIP") + table), tableRows(f.storeDb(), std::string("POSVIP") + table))
            << table;
}

TEST(VipAllMembers, TheDownloadStopsAtARefusedMemberAndARerunCompletes) {
    ServerFixture f;
    seedMembers(f.headDb(), "GSMVIP", 250);
    refuseInsert(f.storeDb(), "POSVIPMembers", "NEW.VIPNo = 1100", "member refused");
    prepareStore(f, f, "01", "001");
    long long row = testsupport::addTrigger(f.headDb(), {.TxTp = "VIPALM"});

    host::Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "ALL - VIP Member Download FAILED: [VIPALM] - Failed to add data");
    // Members 1001 to 1099 were written before the refusal at 1100 and stay written; the download
    // does not undo them.
    EXPECT_EQ(count(f.storeDb(), "POSVIPMembers"), "99");
    EXPECT_EQ(count(f.storeDb(), "POSVIPMembers", "VIPNo > 1100"), "0");

    // The trigger to drop is named "Refuse" plus the table given to refuseInsert.
    script(f.storeDb(), "DROP TRIGGER RefusePOSVIPMembers");
    long long again = testsupport::addTrigger(f.headDb(), {.TxTp = "VIPALM"});
    host::Process_Remote_Triggers(f.S());
    EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), again).Status, "9");
    for (const char* table : {"Members", "MemCats", "MemCards", "Docs", "Txan"})
        EXPECT_EQ(tableRows(f.storeDb(), std::string("POSVIP") + table), tableRows(f.headDb(), std::string("GSMVIP") + table))
            << table;
    for (const char* line : {"Global Member Download : 100/250", "Global Member Download : 200/250",
                             "Global Member Download : 250/250"})
        EXPECT_TRUE(f.view().logged(line)) << line;
}

// A child table that cannot be read costs each member that child's rows only: every member
// is written with the rest, and the row ends failed with the read's text.
TEST(VipAllMembers, AMemberWhoseChildRowsCannotBeReadIsWrittenWithoutThem) {
    struct Case {
        bool upload;
        std::string child;      // the table dropped at the source, less its prefix
        std::string returnMsg;  // how the row's message begins
        std::string routine;    // named in the upload's reports
    };
    // Each case drops one child table. The messages are compared as beginnings only, because the
    // database's own error text follows them.
    const Case cases[] = {
        {true, "MemCards", "SQL Error on Table: POSVIPMemCards :-\r", "vipmemua_Update_MemberCards"},
        {false, "Docs", "ALL - VIP Member Download FAILED: SQL Error Reading : GSMVIPDocs \r", ""},
        {false, "MemCats", "ALL - VIP Member Download FAILED: SQL Error Reading : GSMVIPMemCats\r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        ServerFixture f;
        // The upload reads the store and writes head office, the download the reverse; the table
        // prefixes swap in the same way.
        const fs::path source = c.upload ? f.storeDb() : f.headDb(), target = c.upload ? f.headDb() : f.storeDb();
        const std::string from = c.upload ? "POSVIP" : "GSMVIP", to = c.upload ? "GSMVIP" : "POSVIP";
        seedMembers(source, from, 3);
        script(source, "DROP TABLE " + from + c.child);
        prepareStore(f, f, "01", "001");
        long long row = testsupport::addTrigger(source, {.TxTp = c.upload ? "VIPBUM" : "VIPALM"});

        c.upload ? host::Process_Local_Triggers(f.S()) : host::Process_Remote_Triggers(f.S());

        testsupport::TrigOutcome out = testsupport::triggerOutcome(source, row);
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg.rfind(c.returnMsg, 0), 0u) << out.ReturnMsg;
        for (const char* table : {"Members", "MemCats", "MemCards", "Docs", "Txan"}) {
            // c.child is a std::string, so this compares text and not pointers. The dropped table
            // can no longer be read at the source, and its counterpart at the target must be
            // empty.
            std::string expected = table == c.child ? "" : tableRows(source, from + table);
            EXPECT_EQ(tableRows(target, to + table), expected) << table;
        }
        // The upload reports the failed read once for each of the three members; the download
        // makes no report and leaves the error in the queue row only.
        ASSERT_EQ(f.view().reports.size(), c.upload ? 3u : 0u);
        if (c.upload) { EXPECT_EQ(f.view().reports[0].xRoutine, c.routine); }
    }
}
