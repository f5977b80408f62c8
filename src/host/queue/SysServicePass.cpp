#include "host/queue/SysServicePass.h"

#include <vector>
#include <chrono>
#include <limits>
#include <optional>

#include "host/config/Grid.h"
#include "host/config/SysParameters.h"
#include "host/login/LoginCompany.h"
#include "host/queue/RowFailure.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/window/MAIN000.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TriggerColumns.h"
#include "platform/os/Calendar.h"
#include "platform/os/Format.h"

namespace host {

namespace {

// Every pass reads the server date and the company's settings from the common database, which
// is connected once at start-up. One lost while the server runs (restarted for patching, a
// fail-over, a network drop) is connected anew before the next pass, so that one blip does not
// stop an unattended server for good. A pass that cannot connect it waits, with one report, and
// touches no queue.
bool commonDatabaseConnected(Server& S) {
    if (!S.cData.VorlaneCommon.needsConnecting()) return true;
    svr_WriteLog(S, "Common DB connection lost: connecting again...", LogKind::Warn, LogDir::Out);
    if (!S.cData.ConnectDB_Common()) {
        svr_WriteLog(S, S.LastErrorText, LogKind::Error, LogDir::In);
        svr_WriteLog(S, "Common DB NOT connected: this pass waits, no trigger is touched", LogKind::Error, LogDir::In);
        return false;
    }
    svr_WriteLog(S, "Connected to Common DB", LogKind::Info, LogDir::In);
    return true;
}

// Found gone during the pass: every later step would only fail on it and report the same loss
// again, so the pass ends where it stands and the next one connects it anew.
bool commonDatabaseLost(Server& S) {
    if (!S.cData.VorlaneCommon.needsConnecting()) return false;
    svr_WriteLog(S, "Common DB connection lost: the pass ends, the next pass connects it again", LogKind::Error,
                 LogDir::In);
    return true;
}

// A store or head office found gone in the head-office pass (a row's call, passed over or not, or
// a write-back found it lost) would only fail the store pass: every statement on a store gone, or
// the first store row that needs head office, charged a try for a loss that is not its own. The
// store's queue waits for the next pass, which connects both anew at this row.
bool heldForTheStorePass(Server& S) {
    for (const RowLink& row : rowLinks(S)) {
        // The common database has its own check and line.
        if (&row.link == &S.cData.VorlaneCommon || !row.link.needsConnecting()) continue;
        svr_WriteLog(S, std::string(row.name) + " connection lost: the store pass waits for the next pass, "
                                                "which connects it again",
                     LogKind::Error, LogDir::In);
        return false;
    }
    return true;
}

// The next pass comes sInterval seconds after this one; an interval of 0 or less would start
// it the moment this one ends, over and over.
void waitAtLeastASecond(Server& S, const std::string& co, const std::string& branch) {
    if (S.sInterval > 0) return;
    svr_WriteLog(S, "Run Interval of " + std::to_string(S.sInterval) + " Secs for " + co + " - " + branch +
                        " is not above 0: next pass in 1 Sec",
                 LogKind::Warn, LogDir::None);
    S.sInterval = 1;
}

// A pass that runs no row still waits what a whole walk would have left, the last service row's
// interval, taken from the rows in memory: a server started while the common database is away
// would otherwise try again, and show the connection's report, every second.
void waitTheLastRowsInterval(Server& S, db::Query& rows) {
    std::string co, branch;
    for (rows.first(); !rows.eof(); rows.next()) {
        S.sInterval = rows.field("RunInterval0").asInteger();
        co = rows.text("CO");
        branch = rows.text("Branch");
    }
    waitAtLeastASecond(S, co, branch);
}

void closeRowConnections(Server& S) {
    S.gData.Close_Query_VLX();
    S.gData.Close_Query_Remote();
    S.gData.CloseDB_VLX();
    S.gData.CloseDB_Remote();
}

// The stock-balance trigger is remembered per service row: the store database it goes to,
// and the company and branch it is for.
std::string serviceRowKey(const Server& S) {
    return S.sVlxHost + "|" + S.sVlxDBase + "|" + S.ServiceCO + "|" + S.ServiceBranch;
}

// "SVR" parameter 2 that is set but is no whole number of seconds the login could take
// (not a number, or too large) queues nothing; the operator hears of it once per service
// row and value, not on every pass.
void warnUnreadableInterval(Server& S, const std::string& key) {
    const std::string value = os::trim(sld_GetParam(S, "SVR", 2));
    std::string& warned = S.STKBLDWarnedValue[key];
    const std::optional<long long> seconds = wholeNumber(value);
    const bool fits = seconds && *seconds >= std::numeric_limits<int>::min() &&
                      *seconds <= std::numeric_limits<int>::max();
    if (value.empty() || S.STKBLDInterval != 0 || fits) {
        warned.clear();
        return;
    }
    if (warned == value) return;
    warned = value;
    svr_WriteLog(S, std::string("Stock Balance Trigger Interval (SVR parameter 2) is ") +
                        (seconds ? "too large" : "not a whole number") + ": [" + value +
                        "] - no STKBLD trigger is queued",
                 LogKind::Warn, LogDir::None);
}

// Queues the stock-balance trigger when the row's interval has passed since the last one it
// queued. The time is kept across logins (each login reloads only the interval), otherwise
// every pass would queue one.
void queueStockBalanceWhenDue(Server& S) {
    const std::string key = serviceRowKey(S);
    warnUnreadableInterval(S, key);
    if (S.STKBLDInterval <= 0) return;
    const long long now = os::secondsOf(S.clock().now());
    auto last = S.STKBLDLastTime.find(key);
    // A held time in the future means the clock was set back: the interval counts afresh.
    if (last != S.STKBLDLastTime.end() && now >= last->second && now - last->second < S.STKBLDInterval) return;
    if (Write_STKBLD_Trigger(S)) S.STKBLDLastTime[key] = now;
}

}  // namespace

namespace {

// Built on first use: the parts live in another unit, whose statics need not be ready
// before this one's.
const std::vector<TriggerColumn>& balanceTriggerColumns() {
    static const std::vector<TriggerColumn> columns = trigcol::join(
        {trigcol::keys(), trigcol::texts(), trigcol::stamps(), trigcol::tillNo(), trigcol::retryCnt()});
    return columns;
}

}  // namespace

bool Write_STKBLD_Trigger(Server& S) {
    const std::string today = sfg_GetToday(S, 0);
    const std::string now = sfg_GetTimeNow(S);
    TriggerRowValues row;
    row.Status = "0";
    row.CO = S.ServiceCO;
    row.Branch = S.ServiceBranch;
    row.TxTp = "STKBLD";
    row.StockCode = today;  // the day whose balance changes go up
    row.LinkCode = now;
    row.CreateDate = today;
    row.CreateTime = now;
    row.CreateUser = S.ProgramUser;
    row.CreateMacID = S.MachineID;
    sfg_AddSQL(S, triggerInsert("SvrTrig", balanceTriggerColumns(), row), "NEW");
    return S.gData.vlx_ExecSQL(1);
}

bool Process_Service(TfrmMAIN000& form) {
    Server& S = form.S;
    MainWindowView& W = form.W;
    W.setTimerEnabled(false);
    S.view().processMessages();

    svr_WriteLog(S, "Connecting to Store Database...", LogKind::Info, LogDir::Out);
    svr_WriteLog(S, " Local Host : " + S.sVlxHost, LogKind::Info, LogDir::Out);
    svr_WriteLog(S, " Local Database : " + S.sVlxDBase, LogKind::Info, LogDir::Out);
    try {
        if (!S.gData.ConnectDB_VLX(S.sVlxDBConnector, S.sVlxHost, S.sVlxDBase, S.sVlxUser, S.sVlxPswd)) {
            svr_WriteLog(S, S.LastErrorText, LogKind::Error, LogDir::In);
        } else {
            svr_WriteLog(S, "Connecting to Store Database...CONNECTED", LogKind::Info, LogDir::In);
            svr_WriteLog(S, "", LogKind::Info, LogDir::In);
            S.VlxHost = S.sVlxHost;
            S.VlxDBase = S.sVlxDBase;

            svr_WriteLog(S, "Connecting to Head Office DB:.....", LogKind::Info, LogDir::Out);
            svr_WriteLog(S, " Host : " + S.sHQHost, LogKind::Info, LogDir::Out);
            svr_WriteLog(S, " Database : " + S.sHQDBase, LogKind::Info, LogDir::Out);
            svr_WriteLog(S, "", LogKind::Info, LogDir::In);
            W.setLabel(MainLabel::lblCO, "Processing : " + S.ServiceCO + " - " + S.ServiceBranch);
            W.setLabel(MainLabel::lblCOName, S.BRName);  // the branch of the last login, as before
            S.LoginCO = S.ServiceCO;
            S.LoginBranch = S.ServiceBranch;
            S.view().processMessages();

            if (!S.gData.ConnectDB_Remote(S.sHQDBConnector, S.sHQHost, S.sHQDBase, S.sHQUser, S.sHQPswd)) {
                svr_WriteLog(S, S.LastErrorText, LogKind::Error, LogDir::In);
            } else {
                svr_WriteLog(S, "Logging into Company : " + S.LoginCO, LogKind::Info, LogDir::Out);
                if (!Login_Company(S, S.ServiceCO, S.ServiceBranch)) {
                    // The operator must see why a served company does nothing; a read that
                    // failed has shown its report and left no text, so the row is named.
                    svr_WriteLog(S,
                                 S.LastErrorText.empty()
                                     ? "Logging into Company : " + S.ServiceCO + " - " + S.ServiceBranch + "... FAILED"
                                     : S.LastErrorText,
                                 LogKind::Error, LogDir::In);
                } else {
                    svr_WriteLog(S, "Logging into Company : " + S.LoginCO + "... DONE", LogKind::Info, LogDir::In);
                    S.HQHost = S.sHQHost;
                    S.HQDBase = S.sHQDBase;
                    svr_WriteLog(S, "Connecting to Head Office DB:.....CONNECTEDe", LogKind::Info, LogDir::In);
                    svr_WriteLog(S, "", LogKind::Info, LogDir::In);

                    // A common database found gone (at the login or in the head-office pass)
                    // leaves the rest of the row to the next pass, which connects it anew.
                    const auto commonHeld = [&] { return !S.cData.VorlaneCommon.needsConnecting(); };
                    if (commonHeld()) Process_Remote_Triggers(S);
                    if (commonHeld() && heldForTheStorePass(S)) {
                        queueStockBalanceWhenDue(S);
                        Process_Local_Triggers(S);
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        // Whatever fails outside the two passes (the server date, a login read) ends this row
        // only: the next row and the next pass still run.
        svr_WriteLog(S, e.what(), LogKind::Error, LogDir::In);
    }
    closeRowConnections(S);
    return true;
}

void Process_AllServices(TfrmMAIN000& form) {
    Server& S = form.S;
    MainWindowView& W = form.W;
    db::Query& rows = S.cData.qryServices;
    if (!rows.active()) return;
    if (!commonDatabaseConnected(S)) {
        waitTheLastRowsInterval(S, rows);
        return;
    }
    for (rows.first(); !rows.eof(); rows.next()) {
        S.sVlxDBConnector = rows.text("LocDBConnector");
        S.sVlxHost = rows.text("LocDBHost");
        S.sVlxDBase = rows.text("LocDBDBase");
        S.sVlxUser = rows.text("LocDBUser");
        S.sVlxPswd = rows.text("LocDBPswd");
        S.sVlxStartTime = rows.text("StartTime");
        S.sVlxEndTime = rows.text("EndTime");
        S.sHQDBConnector = rows.text("RemDBConnector");
        S.sHQHost = rows.text("RemDBHost");
        S.sHQDBase = rows.text("RemDBDBase");
        S.sHQUser = rows.text("RemDBUser");
        S.sHQPswd = rows.text("RemDBPswd");
        S.sInterval = rows.field("RunInterval0").asInteger();
        S.ServiceCO = rows.text("CO");
        S.ServiceBranch = rows.text("Branch");

        W.setStatusPanel(1, "Interval : " + std::to_string(S.sInterval) + " Secs");
        S.view().processMessages();
        Process_Service(form);
        S.clock().pause(std::chrono::milliseconds(50));
        if (S.lStopProcesses || commonDatabaseLost(S)) return;
    }
    waitAtLeastASecond(S, S.ServiceCO, S.ServiceBranch);
}

void installServicePass(Server& S) { S.ServicePass = [](TfrmMAIN000& form) { Process_AllServices(form); }; }

}  // namespace host
