#include <exception>
#include <set>
#include <vector>

#include "host/copy/ReplaceRows.h"
#include "host/server/DataModules.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyMasters.h"
#include "loyalty/LoyaltyTransfer.h"
#include "platform/db/Query.h"

namespace loyalty {

using namespace host::col;

namespace {

// The notice as head office keeps it, each text cut to its column there.
const std::vector<host::ReplaceColumn>& noticeColumns() {
    static const std::vector<host::ReplaceColumn> columns = {
        text("CO").cut(10),        text("Branch").cut(10),      text("Action").cut(10),
        text("Action_Type").cut(50), integer("VIPNo"),          text("Title").cut(50),
        text("Description").cut(150), text("Param1").cut(150),  text("Param2").cut(150),
        text("Param3").cut(150),   text("Param4").cut(150),     text("Param5").cut(150),
        text("Status").cut(1),     text("Req_Date").cut(10),    text("Req_Time").cut(10),
        text("Req_User").cut(20),  text("Req_MacID").cut(100),  text("Res_Code").cut(10),
        text("Res_Msg").cut(200),  text("Res_Date").cut(10),    text("Res_Time").cut(10),
        text("Res_User").cut(20),  text("Res_MacID").cut(100)};
    return columns;
}

// The status and the response columns are head office's to fill in as it sends the notice:
// a notice it holds already may have moved on in them and is the same notice still.
bool filledInAtHeadOffice(const std::string& column) { return column == "Status" || column.rfind("Res_", 0) == 0; }

// The notice's values as written, each text cut to its column: two notices are the same
// notice only when these are equal byte for byte in every column but those head office fills
// in. The database cannot be asked: its collation (here and SQL Server's usual one) takes
// "Ab3k" and "AB3K", or "Ab3k" and "Ab3k ", for equal, and a voucher code differing in letter
// case alone is another voucher.
struct NoticeValues {
    std::vector<std::string> values;    // in the order of noticeColumns()
    std::vector<std::string> identity;  // the compared ones
};

NoticeValues noticeValues(const db::Query& row) {
    NoticeValues n;
    for (const host::ReplaceColumn& c : noticeColumns()) {
        n.values.push_back(host::replaceValue(c, row.field(c.name)));
        if (!filledInAtHeadOffice(c.name)) n.identity.push_back(n.values.back());
    }
    return n;
}

// Whether head office already holds this very notice. Its rows that the collation takes for
// equal are read, then compared byte for byte. Read inside the copy's transaction, the read
// keeps what it saw (and the gaps where the notice would go) locked until the commit.
host::ReadStatus heldAtHeadOffice(host::Server& S, const NoticeValues& notice, bool& held) {
    std::string same;
    for (std::size_t i = 0; i < noticeColumns().size(); ++i) {
        const std::string& name = noticeColumns()[i].name;
        if (!filledInAtHeadOffice(name))
            same += std::string(same.empty() ? " WHERE " : " AND ") + "[" + name + "] = " + notice.values[i];
    }
    db::Query alike;
    held = false;
    return host::readQuery(alike, S.gData.RemoteDB, "SELECT * FROM POSVIPDeviceTriggers WITH (UPDLOCK, HOLDLOCK)" + same,
                           [&](db::Query& rows) {
                               for (rows.first(); !rows.eof() && !held; rows.next())
                                   held = noticeValues(rows).identity == notice.identity;
                           });
}

std::string insertNotice(const NoticeValues& notice) {
    std::string names, values;
    for (std::size_t i = 0; i < noticeColumns().size(); ++i) {
        names += (names.empty() ? "" : ", ") + ("[" + noticeColumns()[i].name + "]");
        values += (values.empty() ? "" : ",") + notice.values[i];
    }
    return "INSERT INTO POSVIPDeviceTriggers ( " + names + " ) VALUES ( " + values + ")";
}

// Sends head office the pending notices it does not hold yet; `copied` gets the RecIDs of
// those sent or already held, which alone may be marked. A notice is inserted only when head
// office does not hold this very notice yet, so that a retry after a copy whose marking failed
// sends nothing twice; an exact copy among the pending ones goes once. Two notices of one
// member asked for in the same second may differ in their text alone, and both are sent.
//
// The reads, the comparison and the inserts are one head-office transaction that holds what
// it read until it commits: two servers running two queue rows of one member at once would
// otherwise both find a notice missing and both insert it, and the member's device get it
// twice. On SQLite the transaction holds the write lock from its start (BEGIN IMMEDIATE); on
// SQL Server the read's UPDLOCK, HOLDLOCK does it, so that the second reader waits for the
// first one's commit and then finds the notice held.
bool copyNotices(host::Server& S, db::Query& pending, std::string& copied) {
    host::TriggerRecord& T = S.LocalTrigger;
    host::svr_WriteLog(S, host::tagged(T, " - Writing Target Data"));
    std::set<std::vector<std::string>> taken;
    host::ReadStatus check;
    host::sfg_ClearSQL(S);
    host::BatchTransaction transaction(S, host::BatchTarget::HeadOffice);
    try {
        if (transaction.begin()) {
            for (pending.first(); !pending.eof() && check; pending.next()) {
                const NoticeValues notice = noticeValues(pending);
                bool held = false;
                check = heldAtHeadOffice(S, notice, held);
                if (check && !held && taken.insert(notice.identity).second) host::sfg_AddSQL(S, insertNotice(notice));
                copied += (copied.empty() ? "" : ",") + host::quotedInteger(pending.field("RecID").asInteger());
            }
        }
    } catch (const std::exception& e) {
        host::sfg_ClearSQL(S);
        return failRow(S, T, host::tagged(T, " - Failed to add data\r") + e.what());
    }
    if (!check) {
        host::sfg_ClearSQL(S);
        // A head office out of reach or busy (on SQL Server a lock waited for past its time-out,
        // or a deadlock) keeps the row claimed all the same: the dispatcher learns it from the link.
        return failRow(S, T, "SQL Error Reading : POSVIPDeviceTriggers at head office: \r" + check.message);
    }
    const bool sent = transaction.run(S.SQLBatch) && transaction.commit();
    host::svr_WriteLog(S, host::tagged(T, " - Writing Target Data - DONE"));
    return sent || failRow(S, T, host::tagged(T, " - Failed to add data"));
}

}  // namespace

bool vippush_Upload_PushNotices(host::Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    const std::string co = T.CO;
    const std::string member = T.Account;

    host::svr_WriteLog(S, host::tagged(T, " - Reading Source Data"));
    db::Query pending;
    const host::ReadStatus read =
        host::readQuery(pending, S.gData.Vorlane,
                        "SELECT * FROM POSVIPDeviceTriggers WITH (NOLOCK) WHERE CO = " + host::quoted(co) +
                            " AND Status = " + host::quoted("0") + " AND VIPNo = " + host::quoted(member));
    if (!read) return failRow(S, T, "SQL Error Reading : POSVIPDeviceTriggers: \r" + read.message);
    host::svr_WriteLog(S, host::tagged(T, " - Reading Source Data - DONE"));
    if (pending.recordCount() == 0) {
        host::svr_WriteLog(S, host::tagged(T, " - Source Data not Found\r"));
        T.ReturnMsg = host::tagged(T, " - Source Data not Found: ");
        return false;
    }

    std::string copied;
    if (!copyNotices(S, pending, copied)) return false;

    // A notice the point of sale added since the read was not sent and stays pending.
    host::sfg_AddSQL(S, "UPDATE POSVIPDeviceTriggers SET  [Status] = " + host::quoted("9") + " WHERE [RecID] IN ( " +
                            copied + " ) AND [Status] = " + host::quoted("0"),
                     "NEW");
    if (!S.gData.vlx_ExecSQL(1)) return failRow(S, T, host::tagged(T, " - Failed to mark notices sent"));
    T.Status = "9";
    return true;
}

}  // namespace loyalty
