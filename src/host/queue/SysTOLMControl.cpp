#include "host/queue/SysTOLMControl.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/queue/ClaimHeartbeat.h"
#include "host/queue/ClockSteps.h"
#include "host/queue/DispatchTables.h"
#include "host/queue/PassClock.h"
#include "host/queue/RowFailure.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/AuditRow.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/SysOTLTriggers.h"
#include "host/writers/SysSvrTrig.h"
#include "platform/db/Error.h"
#include "platform/os/Calendar.h"
#include "platform/os/Format.h"

namespace host {

namespace {

constexpr long long ClaimFloor = 1111111;
constexpr long long ClaimCeiling = 9999543;  // excluded
constexpr long long StaleClaimSecs = 900;
// While a cycle dispatches, its claims are stamped afresh this often, well inside the 900 seconds.
constexpr long long RenewClaimSecs = 300;
constexpr std::size_t ReturnMsgChars = 200;
const char* const ProcessUserName = "Kelvaro";

// What differs between the head-office pass (remote) and the store pass.
struct Side {
    bool remote;
    DbLink& link;
    db::Query& query;
    const std::string& host;
    const std::string& dbase;
};

Side sideOf(Server& S, bool remote) {
    if (remote) return {true, S.gData.RemoteDB, S.gData.remQryTrig, S.HQHost, S.HQDBase};
    return {false, S.gData.Vorlane, S.gData.vQryTrig, S.VlxHost, S.VlxDBase};
}

std::string passErrorLine(const Side& side) {
    return std::string(side.remote ? "SQL Error reading SVRTrig on [" : "SQL Error reading SVRTRIG on [") + side.host +
           "] " + side.dbase + "\r";
}

// Each status change of the queue is one statement in a transaction of its own. A failure
// has been reported by the executor already; the cycle goes on.
void runAlone(Server& S, const Side& side, const std::string& sql) {
    sfg_AddSQL(S, sql, "NEW");
    if (side.remote)
        S.gData.rem_ExecSQL(1);
    else
        S.gData.vlx_ExecSQL(1);
}

std::string ownRows(const std::string& co, const std::string& branch) {
    return " WHERE [CO] = " + quoted(co) + " AND [Branch] = " + quoted(branch) + " AND [TxTp] <> 'OTLSVR'";
}

std::string processNumber(Server& S) { return std::to_string(S.ClaimProcessID); }

// Claims older than 900 seconds are taken to be abandoned by a server that stopped or a
// pass that ended early, and go back to pending. Their age counts date and time together, across
// midnight too: before 00:15:00 no claim of the day is that old, not even one made (or stamped by
// its keeper) in the day's first second while its owner works on it, and just after midnight one
// of yesterday evening may be only seconds old. Whichever server stamped it, with whatever lead
// (see stampedBy).
void releaseStaleClaims(Server& S, const Side& side, const std::string& co, const std::string& branch) {
    const long long now = os::secondsOf(S.clock().now());
    // The sub-select reads without locks; the outer condition keeps a release from reopening
    // a row that its owner wrote back in the meantime.
    runAlone(S, side, "UPDATE SvrTrig SET [Status] = '0' WHERE [RecID] IN ( SELECT [RecID] FROM SvrTrig WITH (NOLOCK) " +
                          ownRows(co, branch) + " AND [Status] = 'P' AND " + stampedBy(now - StaleClaimSecs, now, passLeadSecs(S)) +
                          " ) AND [Status] = 'P'");
}

void claimRows(Server& S, const Side& side, const std::string& co, const std::string& branch) {
    std::string sql = "UPDATE SVRTrig SET [Status] = 'P', " + passStamp(S) + ", [ProcessMacID] = " +
                      quoted(processNumber(S)) + " WHERE [RecID] IN ( SELECT TOP(200) [RecID] FROM SVRTrig " +
                      ownRows(co, branch) + " AND [Status] = '0'";
    // Store rows of the global stock master family belong to another program.
    if (!side.remote) sql += " AND [TxTp] NOT LIKE ('GSM%')";
    // Repeated outside the sub-select so that of two servers claiming at once only one
    // takes a row.
    sql += " ) AND [Status] = '0'";
    runAlone(S, side, sql);
}

bool beesOrdersLast(Server& S) {
    auto it = S.ModuleParams.find("SYS");
    return it != S.ModuleParams.end() && it->second[198] == "Y";
}

// What makes a row this cycle's: claimed ("P") under the cycle's process number. The read of
// the claimed rows, the claims' keeper, the check before each row and the write-back all ask it.
std::string claimedByThisCycle(Server& S) { return " AND [Status] = 'P' AND [ProcessMacID] = " + quoted(processNumber(S)); }

// The WHERE clause of the rows this cycle still holds.
std::string claimsOfThisCycle(Server& S) { return ownRows(S.ServiceCO, S.ServiceBranch) + claimedByThisCycle(S); }

// The WHERE clause of one row while it is still this cycle's.
std::string claimedRow(Server& S, long long recID) {
    return " WHERE [RecID] = " + quotedInteger(recID) + claimedByThisCycle(S);
}

std::string readStatement(Server& S, const Side& side) {
    std::string sql = "SELECT * FROM SVRTrig WITH (NOLOCK)" + claimsOfThisCycle(S);
    if (!side.remote && beesOrdersLast(S))
        sql += " ORDER BY CASE WHEN [TxTp] LIKE 'BEEOD%' THEN 1 ELSE 0 END, [RecID]";
    else
        sql += " ORDER BY [RecID] ";
    return sql;
}

std::vector<TriggerRecord> readTriggers(db::Query& q) {
    std::vector<TriggerRecord> rows;
    rows.reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
        TriggerRecord t;
        t.RecID = q.field("RecID").asInteger();
        t.Status = q.text("Status");
        t.CO = q.text("CO");
        t.Branch = q.text("Branch");
        t.TxTp = q.text("TxTp");
        t.StockCode = q.text("StockCode");
        t.LinkCode = q.text("LinkCode");
        t.Description1 = q.text("Description1");
        t.PriceCode = q.text("PriceCode");
        t.Account = q.text("Account");
        t.SubAccount = q.text("SubAccount");
        t.DocNo = q.text("DocNo");
        t.Text1 = q.text("Text1");
        t.Text2 = q.text("Text2");
        t.Text3 = q.text("Text3");
        t.APIRequest = q.text("APIRequest");
        t.APIResponse = q.text("APIResponse");
        t.ReturnMsg = q.text("ReturnMsg");
        rows.push_back(std::move(t));
    }
    q.first();
    return rows;
}

void runCycle(Server& S, bool remote, void (*dispatch)(Server&)) {
    Side side = sideOf(S, remote);
    try {
        const PassServerLead known(S);
        const std::string& co = remote ? S.ServiceCO : S.LoginCO;
        // Not while a step of the clock may make a live claim look stale.
        if (releasesAllowed(S)) releaseStaleClaims(S, side, co, S.ServiceBranch);

        S.ClaimProcessID = S.random().between(ClaimFloor, ClaimCeiling);
        if (remote)
            svr_WriteLog(S, "Updating ProcessID on SVRTRIG on [" + side.host + "] " + side.dbase + "..." +
                                processNumber(S), LogKind::Info, LogDir::Out);
        else
            svr_WriteLog(S, "Updating ProcessID on SVRTRIG [" + side.host + "] " + side.dbase + "..." +
                                processNumber(S), LogKind::Info, LogDir::None);
        claimRows(S, side, co, S.ServiceBranch);

        svr_WriteLog(S, "Reading SVRTRIG on [" + side.host + "] " + side.dbase + "...", LogKind::Info,
                     remote ? LogDir::Out : LogDir::None);
        // A failed read ends the pass through its own failure line below.
        if (const ReadStatus read = readQuery(side.query, side.link, readStatement(S, side)); !read) read.rethrow();
        std::string count = std::to_string(side.query.recordCount());
        if (side.query.recordCount() > 0) {
            LogDir dir = remote ? LogDir::In : LogDir::Out;
            svr_WriteLog(S, (remote ? "Records Found to Process : " : "Local Triggers to Process : ") + count, LogKind::Info,
                         dir);
            dispatch(S);
            svr_WriteLog(S, count + " Records Processed...", LogKind::Info, dir);
        } else {
            svr_WriteLog(S, remote ? "NO Records to Process" : "NO Local Triggers to Process", LogKind::Warn, LogDir::In);
        }
    } catch (const PassEnds& e) {
        svr_WriteLog(S, e.what(), LogKind::Error, LogDir::In);
    } catch (const std::exception& e) {
        svr_WriteLog(S, passErrorLine(side) + e.what(), LogKind::Error, LogDir::In);
    }
}

bool writeBack(Server& S, bool remote, const std::string& xStatus, const std::string& xMessage, long long xRecID,
               const std::string& xAPIRequest, const std::string& xAPIResponse, bool ownConnection = false);

// Writes the row back failed with `message`; true when the write landed. With `ownConnection` on
// a connection opened for this write alone.
bool writeFailure(Server& S, const Side& side, const TriggerRecord& current, long long recID, const std::string& message,
                  bool ownConnection = false) {
    return writeBack(S, side.remote, TrigFailed, message, recID, current.APIRequest, current.APIResponse, ownConnection);
}

// A row whose work throws is written back failed with the exception's text, so that it
// neither ends the pass nor comes back on every cycle to hold the queue up. Not when the
// database was out of reach or busy (see dispatchAll): that is no fault of the row.
void failRow(Server& S, const Side& side, const TriggerRecord& current, long long recID, const std::exception& e) {
    svr_WriteLog(S, passErrorLine(side) + e.what(), LogKind::Error, LogDir::In);
    writeFailure(S, side, current, recID, failureMessage(S, e.what(), current.TxTp));
}

// The last try of a row whose database was out of reach or busy every time: it is written back
// failed, saying so, with the database's own words and then the row's own text where it has one
// (a refusal it met meanwhile is what the operator must act on), and the rows behind it run.
// Written only once its queue's database takes the write; until then the row keeps coming back
// at its count. Where this very try found the queue's own connection gone (a rollback that failed
// closes it), the write goes on a connection of its own: on the link it would never land, and a row
// that loses the link at every try would come back at every release for ever. The link stays as
// it is, and the pass ends before the next row as for any connection found gone.
bool giveUpRow(Server& S, const Side& side, const TriggerRecord& current, long long recID, int tried,
               const db::Error& e, const std::string& rowText) {
    const std::string message = lastTryMessage(tried, e, rowText);
    svr_WriteLog(S, "[" + current.TxTp + "] - " + message, LogKind::Error, LogDir::In);
    return writeFailure(S, side, current, recID, message, side.link.needsConnecting());
}

// Runs one UPDATE of a row guarded by claimedRow in a transaction of its own: true when it
// changed the row, false (rolled back) when the row was no longer this cycle's claim. The guarded
// UPDATE's own count says whether the claim held: a separate read before it could be overtaken by
// a release in between, and the loss would go unreported. A failure is rolled back and thrown.
// Every rollback here goes the batches' way: one that fails closes the connection, for a
// transaction left open under a failed rollback would be committed by the next statement on it,
// and a record or an outcome reported "not written" would land after all.
bool updateClaimedRow(DbLink& link, const std::string& sql) {
    db::Connection& connection = link.get();
    connection.begin();
    bool changed = false;
    try {
        changed = connection.execute(sql) > 0;
        if (changed) connection.commit();
    } catch (const std::exception&) {
        link.abandonTransaction();  // the failure passed on is the write's own
        throw;
    }
    if (changed) return true;
    // Nothing was written; only the transaction is left to end.
    if (const std::string problem = link.abandonTransaction(); !problem.empty()) throw db::Error(problem);
    return false;
}

bool writeBack(Server& S, bool remote, const std::string& xStatus, const std::string& xMessage, long long xRecID,
               const std::string& xAPIRequest, const std::string& xAPIResponse, bool ownConnection) {
    Side side = sideOf(S, remote);
    std::optional<DbLink> own;  // made only for the write that asks for it
    try {
        if (ownConnection) {
            own.emplace();
            own->ConnectionString = side.link.ConnectionString;
            own->Options = side.link.Options;
            own->live = db::openConnection(own->ConnectionString, own->Options);
        }
        // A BEES row carries its whole payload and reply: the statement is sized once for them
        // rather than grown by doubling, which would hold up to twice the payload at its peak.
        std::string sql;
        sql.reserve(xAPIRequest.size() + xAPIResponse.size() + 1024);
        sql += "UPDATE SVRTrig SET [Status] = " + quoted(xStatus);
        if (remote) sql += ", [SAPRetnCode] = " + quoted(S.ProgramVersion);
        sql += ", [ReturnMsg] = " + quoted(os::leftChars(xMessage, ReturnMsgChars));
        sql += ", [APIRequest] = ";
        sql += quoted(xAPIRequest);
        sql += ", [APIResponse] = ";
        sql += quoted(xAPIResponse);
        sql += ", " + passStamp(S) + ", [ProcessUser] = " + quoted(ProcessUserName);
        if (remote) sql += ", [ProcessMacID] = " + quoted(S.MachineID);
        // Only while the row is still this cycle's claim: once released (and perhaps done by
        // another server) a late outcome must not overwrite the newer one.
        sql += claimedRow(S, xRecID);

        if (updateClaimedRow(own ? *own : side.link, sql)) return true;
        svr_WriteLog(S, std::string(remote ? "Claim lost on REMOTE SVRTRIG" : "Claim lost on LOCAL SVRTRIG") + " [" +
                            std::to_string(xRecID) + "] - outcome NOT written: " + xStatus,
                     LogKind::Error, LogDir::In);
        return false;
    } catch (const std::exception& e) {
        if (remote)
            svr_WriteLog(S, std::string("SQL Error Writing to REMOTE SVRTRIG TABLE") + e.what(), LogKind::Error, LogDir::In);
        else
            svr_WriteLog(S, std::string("SQL Error Writing to LOCAL SVRTRIG") + e.what(), LogKind::Info, LogDir::In);
        return false;
    }
}

// --- head office ----------------------------------------------------------------------------

struct RemoteLineInUse {
    const RemoteDispatchLine* line;
    const TriggerHandler* handler;
    const std::string* failure;
};

// The lines whose handler exists, resolved once per pass for the company's stock mode.
std::vector<RemoteLineInUse> remoteLinesInUse(Server& S) {
    bool global = S.CompanyParams[65] == "G";
    std::vector<RemoteLineInUse> lines;
    for (const auto& line : remoteDispatchTable()) {
        const std::string& name =
            global && !line.globalHandler.empty() ? line.globalHandler : line.stockHandler;
        const std::string& failure =
            global && !line.globalFailure.empty() ? line.globalFailure : line.stockFailure;
        if (const TriggerHandler* handler = S.Handlers.find(name)) lines.push_back({&line, handler, &failure});
    }
    return lines;
}

bool isScheduled(const std::string& text1) { return text1.compare(0, 10, "SCHEDULED:") == 0; }

// A scheduled row waits, claimed and unwritten, until its date and time have come; a later
// release returns it to the queue.
bool deferredBySchedule(Server& S, const TriggerRecord& T) {
    svr_WriteLog(S, "Schedule Trigger : " + T.Text1, LogKind::Info, LogDir::Out);
    std::string date = os::midChars(T.Text1, 11, 10);
    std::string time = os::midChars(T.Text1, 22, 8);
    // A time of "00:00:00", or none, means the whole day: the server's date alone decides. Else
    // date and time are one moment, read as a stamp of the pass is (see PassClock.h): a row of an
    // earlier day is due whatever its time of day. A time that cannot be read fails the row
    // whatever its date.
    const long long dueSecs = os::trim(time) == "00:00:00" ? 0 : sfg_TimeToSecs(time);
    const os::LocalDateTime now = S.clock().now();
    const long long lead = passLeadSecs(S);
    const std::optional<os::Day> day = os::parseDate(date);
    const bool deferred = dueSecs == 0 || !day ? date > serverDate(now, lead)
                                               : stampMoment(*day, dueSecs, lead) > os::secondsOf(now);
    if (deferred)
        svr_WriteLog(S, "[" + T.TxTp + "] - Scheduled to Download at: " + date + "-" + time, LogKind::Info, LogDir::Out);
    else
        svr_WriteLog(S, "Schedule Trigger : " + T.Text1 + " - Processing", LogKind::Info, LogDir::Out);
    return deferred;
}

void dispatchRemoteRow(Server& S, const std::vector<RemoteLineInUse>& lines, const TriggerRecord& row) {
    TriggerRecord& T = S.RemoteTrigger;
    const std::string txtp = row.TxTp;
    if (os::trim(txtp).empty()) {
        Update_Remote_Trigger(S, TrigBlankTxTp, "ERROR - TxTp is Blank", row.RecID, "", "");
        return;
    }
    if (isScheduled(row.Text1) && deferredBySchedule(S, row)) return;

    T.Status.clear();
    std::string message, detail;
    for (const auto& use : lines) {
        if (!txtpMatches(use.line->match, use.line->codes, txtp)) continue;
        if (use.line->detail) {
            detail = " - Stock Code : " + T.StockCode;
            if (!os::trim(T.LinkCode).empty()) detail += " [" + T.LinkCode + "]";
        }
        if (!use.line->logBefore.empty())
            svr_WriteLog(S, expandTriggerText(S, use.line->logBefore, T, detail), LogKind::Info, LogDir::Out);
        if (!(*use.handler)(S)) {
            T.Status = TrigFailed;
            message = expandTriggerText(S, *use.failure, T, detail);
        }
    }
    if (T.Status.empty()) {
        T.Status = TrigProcessed;
        message = "Processed Successfully" + detail;
    }
    if (T.Status == TrigFailed) {
        keepClaimWhenTheDatabaseFailed(S, message);
        message = failureMessage(S, message, txtp);
    }
    svr_WriteLog(S, "[" + txtp + "] - " + message, LogKind::Info, LogDir::In);
    Update_Remote_Trigger(S, T.Status, message, row.RecID, T.APIRequest, T.APIResponse);
}

// --- store ------------------------------------------------------------------------------------

struct LocalLineInUse {
    const LocalDispatchLine* line;
    const TriggerHandler* handler;
    const TriggerObjectFactory* factory;
};

std::vector<LocalLineInUse> localLinesInUse(Server& S) {
    std::vector<LocalLineInUse> lines;
    for (const auto& line : localDispatchTable()) {
        switch (line.kind) {
            case LocalDispatchLine::MarkProcessed:
                lines.push_back({&line, nullptr, nullptr});
                break;
            case LocalDispatchLine::Routine:
                if (const TriggerHandler* h = S.Handlers.find(line.handler)) lines.push_back({&line, h, nullptr});
                break;
            case LocalDispatchLine::Object:
                if (const TriggerObjectFactory* f = S.Handlers.findObject(line.handler))
                    lines.push_back({&line, nullptr, f});
                break;
        }
    }
    return lines;
}

bool processObject(Server& S, const LocalLineInUse& use) {
    // The object is freed on the way out whether Process returns or throws.
    std::unique_ptr<TriggerObject> object = (*use.factory)(S);
    if (!object) throw std::runtime_error("No handler object created for " + use.line->handler);
    return object->Process();
}

void dispatchLocalRow(Server& S, const std::vector<LocalLineInUse>& lines, const TriggerRecord& row) {
    TriggerRecord& T = S.LocalTrigger;
    const std::string txtp = row.TxTp;
    T.Status = TrigNotCatered;
    std::string message = "Transaction Type NOT catered for in Service";
    std::string detail;
    if (os::trim(txtp).empty()) {
        message = "ERROR - TxTp is Blank";
        T.Status = TrigBlankTxTp;
    }
    for (const auto& use : lines) {
        if (!txtpMatches(use.line->match, use.line->codes, txtp)) continue;
        if (!use.line->logBefore.empty())
            svr_WriteLog(S, expandTriggerText(S, use.line->logBefore, T), LogKind::Info, LogDir::Out);
        bool ok = true;
        switch (use.line->kind) {
            case LocalDispatchLine::MarkProcessed: T.Status = TrigProcessed; break;
            case LocalDispatchLine::Routine: ok = (*use.handler)(S); break;
            case LocalDispatchLine::Object: ok = processObject(S, use); break;
        }
        if (!ok) {
            message = use.line->failure.empty() ? T.ReturnMsg : expandTriggerText(S, use.line->failure, T);
            T.Status = TrigFailed;
        }
        if (use.line->kind == LocalDispatchLine::Object) detail = T.ReturnMsg;
    }
    if (T.Status == TrigProcessed) message = os::trim("Processed Successfully. " + detail);
    if (T.Status == TrigFailed) {
        keepClaimWhenTheDatabaseFailed(S, message);
        message = failureMessage(S, message, txtp);
    }
    svr_WriteLog(S, "[" + txtp + "] - " + message, LogKind::Info, LogDir::In);
    if (!os::trim(T.Status).empty())
        Update_Local_Trigger(S, T.Status, message, row.RecID, T.APIRequest, T.APIResponse);
}

// A row starts clean: nothing a failed or throwing handler left in the batches, the record
// writers' globals or the last error (its text and its kind) may run, be written, or decide the
// verdict of the next row.
void clearRowState(Server& S) {
    sfg_ClearSQL(S);
    sfg_ClearSQL2(S);
    svr_ClearAudit(S);
    svrtrig_Clear(S);
    otltrig_Clear(S);
    S.LastErrorText.clear();
    for (const RowLink& row : rowLinks(S)) row.link.forgetFailures();
}

// One read, no write: a row released while an earlier one ran (perhaps taken by another server
// since) is no longer this cycle's to run. A read that fails ends the pass: no row is then known
// to be still ours.
bool stillClaimed(Server& S, const Side& side, long long recID) {
    db::Query row;
    const ReadStatus read = readQuery(row, side.link, "SELECT [RecID] FROM SVRTrig" + claimedRow(S, recID));
    // Thrown as caught: a database out of reach must still read as one where the pass ends.
    if (!read) read.rethrow();
    return !row.eof();
}

void logClaimFailure(Server& S, bool remote, const std::string& failure) {
    svr_WriteLog(S, std::string(remote ? "Claims NOT renewed on REMOTE SVRTRIG: " : "Claims NOT renewed on LOCAL SVRTRIG: ") +
                        failure,
                 LogKind::Error, LogDir::In);
}

// Logs each failure of the claims' keeper; `failing` says its last beat failed, so that the
// claims may be going stale.
ClaimHeartbeat::Health logClaimFailures(Server& S, bool remote, ClaimHeartbeat& heartbeat) {
    ClaimHeartbeat::Health health = heartbeat.take();
    for (const std::string& failure : health.failures) logClaimFailure(S, remote, failure);
    return health;
}

// Before a row: a claim another server could take must not be run, so once the keeper's last
// beat has failed the pass ends and its rows wait, claimed, for their release. A beat the
// database refused only for being busy is stamped once more from the pass's own connection
// first: on SQLite the writer that held the keeper out is most often a handler of this very
// pass, whose transaction has ended by now, and ending the pass would protect nothing.
void checkClaimsKept(Server& S, const Side& side, ClaimHeartbeat& heartbeat) {
    const ClaimHeartbeat::Health health = logClaimFailures(S, side.remote, heartbeat);
    if (!health.failing) return;
    if (health.busy) {
        try {
            heartbeat.renewOn(side.link.get());
            svr_WriteLog(S, std::string(side.remote ? "Claims renewed on REMOTE SVRTRIG" : "Claims renewed on LOCAL SVRTRIG") +
                                " from the pass's own connection",
                         LogKind::Info, LogDir::In);
            return;
        } catch (const std::exception& e) {
            logClaimFailure(S, side.remote, e.what());
        }
    }
    throw std::runtime_error("The claims of this cycle can no longer be kept; the pass ends");
}

// Walks the rows the cycle read, each RecID once even if the read returned it twice.
template <typename Lines, typename DispatchRow>
void dispatchAll(Server& S, bool remote, const Lines& lines, DispatchRow dispatchRow) {
    Side side = sideOf(S, remote);
    std::vector<TriggerRecord> rows = readTriggers(side.query);
    TriggerRecord& current = remote ? S.RemoteTrigger : S.LocalTrigger;
    // Stops and joins however the walk ends. It must not read the common database: it dates its
    // beats by the server's lead as the pass read it.
    ClaimHeartbeat heartbeat(S.clock(), RenewClaimSecs, side.link.ConnectionString, side.link.Options,
                             claimsOfThisCycle(S), passLeadSecs(S));
    const LinksHeld held = linksHeld(S);
    std::unordered_set<long long> seen;
    std::string total = std::to_string(rows.size());
    std::size_t n = 0;
    for (const TriggerRecord& row : rows) {
        ++n;
        if (!seen.insert(row.RecID).second) continue;
        endPassWhenALinkIsGone(S, held);
        checkClaimsKept(S, side, heartbeat);
        if (!stillClaimed(S, side, row.RecID)) {
            svr_WriteLog(S, std::string(remote ? "Claim lost on REMOTE SVRTRIG" : "Claim lost on LOCAL SVRTRIG") +
                                " [" + std::to_string(row.RecID) + "] - [" + row.TxTp + "] NOT processed",
                         LogKind::Error, LogDir::In);
            continue;
        }
        clearRowState(S);
        current = row;
        // The row's text from an earlier run must not pass for this run's outcome.
        current.ReturnMsg.clear();
        if (remote) {
            svr_WriteLog(S, "Processing : " + std::to_string(n) + "/" + total, LogKind::Info, LogDir::Out);
            svr_WriteLog(S, "Transaction Type : [" + row.TxTp + "]", LogKind::Info, LogDir::Out);
        } else {
            svr_WriteLog(S, "LOCAL Triggers: " + std::to_string(n) + "/" + total + " - [" + row.TxTp + "]", LogKind::Info,
                         LogDir::In);
        }
        try {
            dispatchRow(S, lines, row);
            forgetTries(S, side.link, row.RecID);
        } catch (const std::exception& e) {
            std::optional<db::Error> unavailable = databaseFailureOfRow(S, &e);
            if (!unavailable) {
                failRow(S, side, current, row.RecID, e);
                forgetTries(S, side.link, row.RecID);
                continue;
            }
            // A database out of reach or busy is no fault of the row: it stays claimed and the
            // pass ends, so that a later release hands it to a cycle that can reach the database;
            // until its last try, which fails it with the database's words.
            const int tried = countTry(S, side.link, row.RecID);
            if (tried < MaxUnavailableTries) {
                svr_WriteLog(S, "[" + row.TxTp + "] - Database out of reach or busy (try " + std::to_string(tried) +
                                    " of " + std::to_string(MaxUnavailableTries) +
                                    "): the row stays claimed for a later pass",
                             LogKind::Error, LogDir::In);
                throw;
            }
            if (giveUpRow(S, side, current, row.RecID, tried, *unavailable, ownTextOfRow(e)))
                forgetTries(S, side.link, row.RecID);
        }
    }
    clearRowState(S);
    // Every row has run: what the keeper met since is reported, and nothing is left to stop.
    logClaimFailures(S, remote, heartbeat);
}

}  // namespace

void Process_Remote_Triggers(Server& S) { runCycle(S, true, &Dispatch_Remote_Triggers); }

void Dispatch_Remote_Triggers(Server& S) { dispatchAll(S, true, remoteLinesInUse(S), dispatchRemoteRow); }

bool Update_Remote_Trigger(Server& S, const std::string& xStatus, const std::string& xMessage, long long xRecID,
                           const std::string& xAPIRequest, const std::string& xAPIResponse) {
    return writeBack(S, true, xStatus, xMessage, xRecID, xAPIRequest, xAPIResponse);
}

bool recordInClaimedRemoteRow(Server& S, const std::string& xAPIResponse, std::string& failure) {
    const std::string sql = "UPDATE SVRTrig SET [APIResponse] = " + quoted(xAPIResponse) +
                            claimedRow(S, S.RemoteTrigger.RecID);
    try {
        if (updateClaimedRow(S.gData.RemoteDB, sql)) return true;
        failure = "the row is no longer this server's claim";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    return false;
}

void Process_Local_Triggers(Server& S) { runCycle(S, false, &Dispatch_Local_Triggers); }

void Dispatch_Local_Triggers(Server& S) { dispatchAll(S, false, localLinesInUse(S), dispatchLocalRow); }

bool Update_Local_Trigger(Server& S, const std::string& xStatus, const std::string& xMessage, long long xRecID,
                          const std::string& xAPIRequest, const std::string& xAPIResponse) {
    return writeBack(S, false, xStatus, xMessage, xRecID, xAPIRequest, xAPIResponse);
}

}  // namespace host
