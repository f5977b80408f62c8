/*
 * Builds the SQL text and row reads that move loyalty records between a store and head office. The
 * condition builders supply WHERE clauses for readRows, whose query can then feed
 * addTxanReplacement; this turns the rows into DELETE and INSERT text collected in a vector.
 * Nothing here runs a write: addToBatch only queues the collected statements in order, and
 * executing the batch is left to the caller.
 */
#include "loyalty/LoyaltyTransfer.h"

#include <set>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"

namespace loyalty {

bool failRow(host::Server& S, host::TriggerRecord& trigger, const std::string& message) {
    trigger.ReturnMsg = message;
    host::svr_WriteLog(S, message);
    // The constant false lets a caller report and leave in one statement, as in `return failRow(S,
    // T, message);`.
    return false;
}

std::string memberCondition(const std::string& vipNo) { return " WHERE VIPNo = " + host::quoted(vipNo); }

std::string redemptionCondition(const std::string& vipNo, const std::string& docNo) {
    return memberCondition(vipNo) + " AND TxTp = " + host::quoted("POSVRR") + " AND DocNo = " + host::quoted(docNo);
}

bool readRows(db::Connection& connection, db::Query& rows, const std::string& table, const std::string& where,
              const std::string& errorText, std::string& error) {
    const host::ReadStatus read =
        host::readQuery(rows, connection, "SELECT * FROM " + table + " WITH (NOLOCK) " + where);
    // On success `error` is left as it was, so a caller must test the return value and not the
    // text.
    if (!read) error = errorText + "\r" + read.message;
    return read.ok;
}

host::Upsert documentUpsert(records::Side side) {
    host::Upsert upsert = records::upsertOn(records::Document, side, {"VIPNo", "TxTp", "DocNo", "CO", "SourceBranch"});
    // A document column missing from this list keeps its stored value when the row already exists,
    // so a new amount that has to follow a repeated transfer must be added here too.
    upsert.updateJust({"TranDate", "TotCostExcl", "TotCostIncl", "DocTotalExcl", "DocTotalIncl", "Profit", "GP",
                       "HouseExcl", "HouseIncl", "HouseCostExcl", "HouseCostIncl", "HouseProfit", "HouseGP", "Points"});
    return upsert;
}

host::Upsert txanInsert(records::Side target) {
    // addTxanReplacement takes only insertSql from this builder. The rows to be replaced are
    // chosen by records::txanKeyCondition, so the VIPNo key given here does not widen the DELETE.
    return records::upsertOn(records::PointTxan, target, {"VIPNo"});
}

void addTxanReplacement(db::Query& rows, records::Side target, const host::Upsert& insert,
                        std::vector<std::string>& statements) {
    const std::string table = records::tableOn(records::PointTxan, target);
    std::set<std::string> cleared;
    std::vector<std::string> inserts;
    for (rows.first(); !rows.eof(); rows.next()) {
        std::string where = records::txanKeyCondition(rows);
        // The set holds the whole condition text, so a second row of the same key adds no second
        // DELETE. Three rows with two distinct keys give two DELETEs followed by three INSERTs.
        if (cleared.insert(where).second) statements.push_back("DELETE FROM " + table + where);
        inserts.push_back(insert.insertSql(rows));
    }
    // The inserts are held back until every DELETE is listed, so no DELETE can remove a row that
    // this same run has just inserted.
    statements.insert(statements.end(), inserts.begin(), inserts.end());
}

void addTxanReplacement(db::Query& rows, records::Side target, std::vector<std::string>& statements,
                        const std::string& fixedTxTp) {
    host::Upsert insert = txanInsert(target);
    if (!fixedTxTp.empty()) insert.fix("TxTp", fixedTxTp);
    addTxanReplacement(rows, target, insert, statements);
}

void addToBatch(host::Server& S, const std::vector<std::string>& statements) {
    for (const std::string& sql : statements) host::sfg_AddSQL(S, sql);
}

}  // namespace loyalty
