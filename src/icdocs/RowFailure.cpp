/*
 * Turns an exception or a failed read into a failed trigger row: the text goes into ReturnMsg and
 * false comes back, so a handler can return the result directly. Store reads go through Vorlane,
 * head-office reads through RemoteDB.
 */
#include "icdocs/RowFailure.h"

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"

namespace icdocs {

bool failedRow(host::Server& S, host::TriggerRecord& T, const std::exception& e) {
    host::sfg_ClearSQL(S);
    T.ReturnMsg = "[" + T.TxTp + "] - " + e.what();
    host::svr_WriteLog(S, T.ReturnMsg, host::LogKind::Error);
    return false;
}

bool readStoreReported(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                       const char* table, const char* routine) {
    const host::ReadStatus read =
        host::readQueryReported(S, host::tableReadReport(table, routine), q, S.gData.Vorlane, sql);
    // ReturnMsg is touched only on failure. An empty result is a successful read, so the caller
    // has to test eof() itself.
    if (!read) T.ReturnMsg = std::string("SQL Error Reading ") + table + " : " + read.message;
    return read.ok;
}

bool readHeadOfficeReported(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                            const std::string& message, const std::string& logLine) {
    const host::ReadStatus read = host::readQuery(q, S.gData.RemoteDB, sql);
    if (read) return true;
    T.ReturnMsg = message + read.message;
    // The log line may differ from the row's message, so a caller can log more than the row shows.
    host::svr_WriteLog(S, logLine + read.message);
    return false;
}

bool readHeadOfficeTable(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                         const char* table) {
    const std::string message = std::string("SQL Error Reading : ") + table + "\r";
    return readHeadOfficeReported(S, T, q, sql, message, message);
}

}  // namespace icdocs
