#include "icdocs/RowFailure.h"

#include "host/Log.h"
#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SystemError.h"

namespace icdocs {

bool failedRow(host::Server& S, host::TriggerRecord& T, const std::exception& e) {
    host::sfg_ClearSQL(S);
    T.ReturnMsg = "[" + T.TxTp + "] - " + e.what();
    host::svr_WriteLog(S, T.ReturnMsg, host::LogError);
    return false;
}

bool readStoreReported(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                       const char* table, const char* routine) {
    try {
        q.close();
        q.open(S.gData.Vorlane.get(), sql);
        return true;
    } catch (const std::exception& e) {
        q.close();
        host::sfg_SystemError(S, "999999", std::string("SQL Error on Table: ") + table + " :-\r" + e.what(),
                              host::QueryLibraryUnit, routine);
        T.ReturnMsg = std::string("SQL Error Reading ") + table + " : " + e.what();
        return false;
    }
}

bool readHeadOfficeReported(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                            const std::string& message, const std::string& logLine) {
    try {
        q.close();
        q.open(S.gData.RemoteDB.get(), sql);
        return true;
    } catch (const std::exception& e) {
        q.close();
        T.ReturnMsg = message + e.what();
        host::svr_WriteLog(S, logLine + e.what());
        return false;
    }
}

}  // namespace icdocs
