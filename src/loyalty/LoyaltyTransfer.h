#pragma once
// What the member, document and redemption transfers share: reading a member's rows, the
// upserts of the records, and the replacement of point transactions.
#include <string>
#include <vector>

#include "loyalty/LoyaltyRecords.h"
#include "platform/db/Query.h"

namespace host {
struct Server;
struct TriggerRecord;
}

namespace loyalty {

// A failure of the row: the message goes to the trigger's ReturnMsg and the log; false.
bool failRow(host::Server& S, host::TriggerRecord& trigger, const std::string& message);

// " WHERE VIPNo = '1001'": the rows of one member.
std::string memberCondition(const std::string& vipNo);

// "SELECT * FROM <table> WITH (NOLOCK) <where>" into the query. A read that fails leaves
// `errorText`, a carriage return and the database's message in `error`; false.
bool readRows(db::Connection& connection, db::Query& rows, const std::string& table, const std::string& where,
              const std::string& errorText, std::string& error);

// A document's upsert: an existing one takes its date, amounts and points.
host::Upsert documentUpsert(records::Side side);

// " WHERE VIPNo = ... AND TxTp = 'POSVRR' AND DocNo = ...": the rows of one points redemption
// as its trigger names it, of whichever branches hold that number.
std::string redemptionCondition(const std::string& vipNo, const std::string& docNo);

// The point transactions of the rows replace the target's rows of the same keys
// (records::txanKeyCondition): one DELETE per distinct key, then one INSERT per row, so that
// every transaction of a document arrives, a second run adds none, and another branch's
// redemption of the same number stays. `fixedTxTp`, when given, is written as every row's TxTp.
void addTxanReplacement(db::Query& rows, records::Side target, std::vector<std::string>& statements,
                        const std::string& fixedTxTp = "");
// The same with the INSERT builder of the target's transactions made once by the caller
// (txanInsert), for a caller that replaces the transactions of many members.
host::Upsert txanInsert(records::Side target);
void addTxanReplacement(db::Query& rows, records::Side target, const host::Upsert& insert,
                        std::vector<std::string>& statements);

// Appends each statement to SQL batch 1.
void addToBatch(host::Server& S, const std::vector<std::string>& statements);

}  // namespace loyalty
