#include "host/server/DataModules.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/config/Config.h"
#include "host/server/Server.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "platform/db/Error.h"
#include "platform/os/Format.h"

namespace host {

namespace {

const char* const ConnectionHint = " Check that the SQL Driver or the Host address is correct";

// Keeps the last failed batch of one connection for the operator. The file is replaced,
// never appended to, so it always holds exactly one batch. Returns "" or what went wrong.
std::string writeErrorFile(Server& S, const std::string& name, const std::string& text) {
    std::filesystem::path file = std::filesystem::path(S.ProgramFolder) / "SQL" / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.close();
    if (out) return "";
    return "The failed batch could not be saved to " + file.string();
}

struct BatchRun {
    const char* errorFile;
    const char* reportNo;
    std::string messagePrefix;
    const char* program;
    const char* routine;
};

// The one failure path of a batch: no transaction is left open, the batch text is kept in the
// connection's error file, the report is shown (a lost connection's once, see reportFailure), and
// the database's message stays in LastErrorText for the caller's own message (its kind the link
// has kept). A batch that could not be saved still fails as a batch: the report says the file is
// missing as well.
void failBatch(Server& S, DbLink& link, const std::string& text, const std::exception& e, const BatchRun& run) {
    std::string failure = e.what();
    std::string rollbackProblem = link.abandonTransaction();
    if (!rollbackProblem.empty()) failure += "\r" + rollbackProblem;
    std::string fileProblem = writeErrorFile(S, run.errorFile, text);
    std::string message = run.messagePrefix + "\r" + failure;
    if (!fileProblem.empty()) message += "\r\r" + fileProblem;
    if (link.reportFailure(e))
        sfg_SystemError(S, run.reportNo, message, run.program, run.routine);
    else
        sfg_SystemErrorTold(S);
    S.LastErrorText = failure;
}

// Runs one whole batch as one command inside one transaction. A failure anywhere (begin,
// execution, commit) takes the failure path above. The lines go to the connection as they
// stand (joined, a wide copy's batch would be held twice); only a failed batch is joined, for
// its file.
bool runBatch(Server& S, DbLink& link, std::vector<std::string>& batch, const BatchRun& run) {
    if (batch.empty()) return true;
    std::vector<std::string> lines;
    lines.swap(batch);
    try {
        db::Connection& connection = link.get();
        connection.begin();
        connection.executeLines(lines);
        connection.commit();
        return true;
    } catch (const std::exception& e) {
        failBatch(S, link, batchText(lines), e, run);
        return false;
    }
}

BatchRun storeRun(int xMemoNo) {
    return {"SQLError-Vorlane.TXT", "900001", "SQL Error on Command[" + std::to_string(xMemoNo) + "] : ", "DataVLX",
            "vlx_ExecSQL"};
}

BatchRun headOfficeRun() {
    return {"SQLError-RemoteDB.TXT", "900001", "SQL Error on Command : ", "DataVLX", "rem_ExecSQL"};
}

}  // namespace

db::Connection& DbLink::get() {
    if (!connected()) {
        const db::Error closed("Connection is closed", db::Error::Cause::ConnectionLost);
        noteFailure(closed);
        commitSent_ = false;
        throw closed;
    }
    return watched_;
}

bool DbLink::reportFailure(const std::exception& failure) {
    const auto* error = dynamic_cast<const db::Error*>(&failure);
    if (!error || error->cause() != db::Error::Cause::ConnectionLost) return true;
    if (lossReported_) return false;
    lossReported_ = true;
    return true;
}

void DbLink::noteFailure(const db::Error& e) {
    if (e.unavailable()) unavailable_ = e;
    if (e.cause() == db::Error::Cause::ConnectionLost) lost_ = true;
}

// --- the watched connection ---------------------------------------------------------------

db::Connection& WatchedConnection::live() const {
    if (!link_.live) throw db::Error("Connection is closed", db::Error::Cause::ConnectionLost);
    return *link_.live;
}

template <typename Call>
auto WatchedConnection::watched(Call call) const {
    try {
        return call(live());
    } catch (const db::Error& e) {
        link_.noteFailure(e);
        throw;
    }
}

bool WatchedConnection::connected() const { return link_.connected(); }
void WatchedConnection::close() {
    if (link_.live) link_.live->close();
}
void WatchedConnection::begin() {
    link_.commitSent_ = false;
    watched([](db::Connection& c) { c.begin(); });
}
void WatchedConnection::commit() {
    // Set before the call: a commit that fails may have been carried out all the same.
    link_.commitSent_ = true;
    watched([](db::Connection& c) { c.commit(); });
}
void WatchedConnection::rollback() {
    watched([](db::Connection& c) { c.rollback(); });
}
bool WatchedConnection::inTransaction() const { return link_.live && link_.live->inTransaction(); }
std::int64_t WatchedConnection::execute(const std::string& batch) {
    return watched([&](db::Connection& c) { return c.execute(batch); });
}
std::int64_t WatchedConnection::executeLines(const std::vector<std::string>& lines) {
    return watched([&](db::Connection& c) { return c.executeLines(lines); });
}
std::int64_t WatchedConnection::execute(const std::string& sql, const std::vector<db::Parameter>& params) {
    return watched([&](db::Connection& c) { return c.execute(sql, params); });
}
db::ResultSet WatchedConnection::query(const std::string& sql) {
    return watched([&](db::Connection& c) { return c.query(sql); });
}
std::string WatchedConnection::describe() const { return link_.live ? link_.live->describe() : "a closed connection"; }

std::string DbLink::abandonTransaction() {
    if (!live) return "";
    try {
        if (live->connected() && live->inTransaction()) live->rollback();
        return "";
    } catch (const std::exception& e) {
        std::string message = e.what();
        try {
            live->close();
        } catch (const std::exception&) {
            // Closing a connection that already failed twice has nothing more to tell.
        }
        live.reset();
        // The transaction went with the connection: nothing of it landed, and the row's work is
        // not done. So it counts as the connection lost, for the row to be kept and tried again,
        // never as a refusal whose "2" would meet the closed link and never land.
        noteFailure(db::Error(message, db::Error::Cause::ConnectionLost));
        return message;
    }
}

void DbLink::close() {
    if (live) live->close();
    live.reset();
    lost_ = lossReported_ = false;
}

// --- common data module -------------------------------------------------------------------

namespace {

// The cause of a failed connection goes to the log and to standard error: never with the password,
// whichever way the driver quotes the connection string back.
std::string withoutPassword(std::string text, const std::string& password) {
    if (password.empty()) return text;
    for (auto at = text.find(password); at != std::string::npos; at = text.find(password, at + 4))
        text.replace(at, password.size(), "****");
    return text;
}

}  // namespace

bool TcData::ConnectDB_Common() {
    S.LastErrorText.clear();
    const MachineConfig& c = S.Config;
    VorlaneCommon.ConnectionString =
        sfg_ConnectionString(c.CommonConnector, c.CommonHost, c.CommonDBName, c.CommonUser, c.CommonPswd);
    auto report = [&] {
        S.ErrorComment = ConnectionHint;
        sfg_SystemError(S, "999992",
                        "Connection to the Common Database FAILED\r\r Database Name : " + c.CommonDBName, "DataCMN",
                        "ConnectDB_Common");
    };
    try {
        VorlaneCommon.close();
        VorlaneCommon.live = db::openConnection(VorlaneCommon.ConnectionString, S.connectOptions());
    } catch (const std::exception& e) {
        report();
        S.LastErrorText = withoutPassword(std::string("Vorlane Common DB Connection Error: ") + e.what(), c.CommonPswd);
        return false;
    }
    if (!VorlaneCommon.connected()) {
        report();
        S.LastErrorText = "Vorlane Common DB Connection Failes";
        return false;
    }
    return true;
}

void TcData::Close_Query_Common() {
    for (db::Query* q : {&vcQuery1, &vcQuery2, &vcQuery3, &vcLoadQuery1, &qryServices}) q->close();
}

void TcData::CloseDB_Common() { VorlaneCommon.close(); }

bool TcData::cmn_ExecSQL() {
    return runBatch(S, VorlaneCommon, S.SQLBatch,
                    {"SQLError-Common.TXT", "900002", "SQL Error on Command : ", "DataCMN", "CommonSQL"});
}

// --- store and head-office data module ----------------------------------------------------

bool TgData::ConnectDB_VLX(const std::string& xDBConnector, const std::string& xHost, const std::string& xDBase,
                           const std::string& xUser, const std::string& xPswd) {
    S.LastErrorText.clear();
    Vorlane.ConnectionString = sfg_ConnectionString(xDBConnector, xHost, xDBase, xUser, xPswd);
    try {
        Vorlane.close();
        Vorlane.Options = S.connectOptions();
        Vorlane.live = db::openConnection(Vorlane.ConnectionString, Vorlane.Options);
    } catch (const std::exception& e) {
        S.ErrorComment = ConnectionHint;
        sfg_SystemError(S, "999999", std::string("Database Connection Error:\r") + e.what(), "DataVLX",
                        "ConnectDB_VLX");
        S.LastErrorText = std::string("Vorlane Database Connection Error:\r") + e.what();
        return false;
    }
    if (!Vorlane.connected()) {
        S.ErrorComment = ConnectionHint;
        sfg_SystemError(S, "999992", "Connection to the Vorlane Database FAILED\r\r Database Name : " + xDBase,
                        "DataVLX", "ConnectDB_VLX");
        S.LastErrorText = "Vorlane Connection Failed: " + xDBase;
        return false;
    }
    return true;
}

bool TgData::ConnectDB_Remote(const std::string& xDBConnector, const std::string& xHost, const std::string& xDBase,
                              const std::string& xUser, const std::string& xPswd) {
    RemoteDB.ConnectionString = sfg_ConnectionString(xDBConnector, xHost, xDBase, xUser, xPswd);
    try {
        RemoteDB.close();
        db::ConnectOptions options = S.connectOptions();
        options.connectTimeoutSeconds = 5;
        options.commandTimeoutSeconds = 120;
        RemoteDB.Options = options;
        RemoteDB.live = db::openConnection(RemoteDB.ConnectionString, options);
    } catch (const std::exception& e) {
        S.LastErrorText = std::string("RemoteDB Database Connection Error:\r") + e.what();
        return false;
    }
    if (!RemoteDB.connected()) {
        S.LastErrorText = "Vorlane Connection Failed to : " + xDBase;
        return false;
    }
    return true;
}

void TgData::Close_Query_VLX() {
    for (db::Query* q : {&vLoadQuery1, &vLoadQuery2, &vQuery1, &vQuery2, &vQuery3, &vQuery4, &vQuery5, &vQuery6,
                         &vQuery7, &vQuery8, &vQuery9, &vQuery10, &vQuery11, &vQuery12, &vQuery13, &vQuery14,
                         &vQuery15, &vMstQuery1, &vMstQuery2, &vQryTrig, &vDebMstQuery, &vDebBalQuery, &qryBulk,
                         &qryPreAudit, &qryPostAudit, &qryPostGL, &qryCO, &qryBranch})
        q->close();
}

void TgData::Close_Query_Remote() {
    for (db::Query* q : {&remLoadQuery1, &remQryTrig, &remQuery1, &remQuery2, &remQuery3, &remQuery4, &remQuery5,
                         &remQuery6, &remQuery7, &remQuery8, &remQuery9, &remQuery10, &remQuery11, &remQuery12})
        q->close();
}

void TgData::CloseDB_VLX() { Vorlane.close(); }
void TgData::CloseDB_Remote() { RemoteDB.close(); }

bool TgData::vlx_ExecSQL(int xMemoNo) {
    S.LastErrorText.clear();
    return runBatch(S, Vorlane, xMemoNo == 1 ? S.SQLBatch : S.SQLBatch2, storeRun(xMemoNo));
}

bool TgData::rem_ExecSQL(int xMemoNo) {
    S.LastErrorText.clear();
    return runBatch(S, RemoteDB, xMemoNo == 1 ? S.SQLBatch : S.SQLBatch2, headOfficeRun());
}

// --- a transaction over several commands -------------------------------------------------

namespace {
DbLink& linkOf(Server& S, BatchTarget target) {
    return target == BatchTarget::Store ? S.gData.Vorlane : S.gData.RemoteDB;
}
BatchRun runOf(BatchTarget target) { return target == BatchTarget::Store ? storeRun(1) : headOfficeRun(); }
}  // namespace

BatchTransaction::BatchTransaction(Server& server, BatchTarget target) : S(server), target_(target) {}

BatchTransaction::~BatchTransaction() {
    if (open_) linkOf(S, target_).abandonTransaction();
}

bool BatchTransaction::begin() {
    if (failed_ || open_) return !failed_;
    S.LastErrorText.clear();
    try {
        linkOf(S, target_).get().begin();
        open_ = true;
        return true;
    } catch (const std::exception& e) {
        std::vector<std::string> none;
        fail(none, e);
        return false;
    }
}

bool BatchTransaction::run(std::vector<std::string>& batch) {
    if (failed_ || !open_) return false;
    if (batch.empty()) return true;
    std::string text = batchText(batch);
    batch.clear();
    try {
        linkOf(S, target_).get().execute(text);
        last_ = std::move(text);
        return true;
    } catch (const std::exception& e) {
        open_ = false;
        failed_ = true;
        failBatch(S, linkOf(S, target_), text, e, runOf(target_));
        return false;
    }
}

bool BatchTransaction::commit() {
    if (failed_ || !open_) return false;
    try {
        linkOf(S, target_).get().commit();
        open_ = false;
        return true;
    } catch (const std::exception& e) {
        // A refused commit (a deferred constraint) names no command: the last one sent is
        // the operator's best lead.
        open_ = false;
        failed_ = true;
        failBatch(S, linkOf(S, target_), last_, e, runOf(target_));
        return false;
    }
}

void BatchTransaction::fail(std::vector<std::string>& pending, const std::string& failure) {
    fail(pending, std::runtime_error(failure));
}

void BatchTransaction::fail(std::vector<std::string>& pending, const std::exception& failure) {
    if (failed_) return;
    open_ = false;
    failed_ = true;
    std::string text = batchText(pending);
    pending.clear();
    failBatch(S, linkOf(S, target_), text, failure, runOf(target_));
}

}  // namespace host
