#pragma once
// How the inter-company handlers fail a row the same way everywhere.
#include <exception>
#include <string>

#include "platform/db/Query.h"

namespace host {
struct Server;
struct TriggerRecord;
}  // namespace host

namespace icdocs {

// A row whose work threw: the half-built batch goes, the row fails with the error's words
// after "[" TxTp "] - ", and the log says so. Always false.
bool failedRow(host::Server& S, host::TriggerRecord& T, const std::exception& e);

// Opens a store read. One that fails is reported (error 999999 naming the table and the
// routine) and fails the row with "SQL Error Reading " table " : " and the database's words:
// taking it for "not there" would write what the store may already hold.
bool readStoreReported(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                       const char* table, const char* routine);

// Opens a head-office read. One that fails fails the row with `message` and the database's
// words, and logs `logLine` and the same words.
bool readHeadOfficeReported(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                            const std::string& message, const std::string& logLine);

// Opens a head-office read of `table`. One that fails fails the row with "SQL Error Reading : "
// table, a carriage return and the database's words, and logs the same.
bool readHeadOfficeTable(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                         const char* table);

}  // namespace icdocs
