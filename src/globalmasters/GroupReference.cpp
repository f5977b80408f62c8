/*
 * Builds the table and job descriptions that the reference and item handlers hand to the shared
 * replacement code, and turns its outcome into a return value and a ReturnMsg. A handler describes
 * its table with wholeTable or itemTable, then runs it through replaceFollowingTable or
 * replaceItemRows, while categoryJob leaves the running to its caller.
 */
#include "globalmasters/GroupReference.h"

#include "host/server/Server.h"

namespace globalmasters {

using namespace host;

// Sets no row filter, so the job covers the full table on both sides.
ReplaceTable wholeTable(std::string table, std::vector<ReplaceColumn> columns, std::string readError,
                        std::string orderBy) {
    ReplaceTable t;
    t.table = std::move(table);
    t.orderBy = std::move(orderBy);
    t.columns = std::move(columns);
    t.readError = std::move(readError);
    return t;
}

ReplaceTable itemTable(const Server& S, std::string table, std::vector<ReplaceColumn> columns,
                       const std::string& readText) {
    const TriggerRecord& T = S.RemoteTrigger;
    ReplaceTable t;
    t.table = std::move(table);
    t.where = keyWhere({{"StockCode", T.StockCode}, {"LinkCode", T.LinkCode}});
    t.columns = std::move(columns);
    // The read text follows the tag directly, so callers begin it with a space. Item 100 with link
    // A ends the text in "100/A" and a carriage return, after which the database's words follow.
    t.readError = tagged(S, readText + T.StockCode + "/" + T.LinkCode + "\r");
    return t;
}

ReplaceJob categoryJob(const Server& S, int level, std::vector<ReplaceColumn> columns) {
    std::string table = "GSMCategory" + std::to_string(level);
    for (const char* name : {"ExtDate", "Exttime"}) columns.push_back(col::fixed(name, ""));
    for (const char* name : {"Itemcount", "TotCostExcl", "TotSalesExcl", "TotRebates"})
        columns.push_back(col::fixed(name, "0"));
    // The name is copied, not moved, because the error text in the same call still reads it.
    return readFirstJob(S, wholeTable(table, std::move(columns), "SQL Error Reading : " + table + "\r"));
}

bool replaceFollowingTable(Server& S, ReplaceTable table) {
    if (replaceRows(S, clearingJob(S, std::move(table)))) return true;
    // Only a refused batch leaves no text of the replacement's own.
    if (S.RemoteTrigger.ReturnMsg.empty()) S.RemoteTrigger.ReturnMsg = S.LastErrorText;
    return false;
}

bool replaceItemRows(Server& S, std::vector<ReplaceTable> tables) {
    TriggerRecord& T = S.RemoteTrigger;
    // Text left from earlier work must not survive into a successful run.
    T.ReturnMsg.clear();
    ReplaceJob job;
    job.tables = std::move(tables);
    // The log names the item; the message leaves it to the dispatcher's text, which adds it.
    job.notFound = tagged(S, " - Source Data not Found : " + T.StockCode + "/" + T.LinkCode);
    ReplaceOutcome outcome = runReplacement(S, std::move(job));
    switch (outcome.kind) {
        case ReplaceResult::Replaced: return true;
        case ReplaceResult::NotFound: T.ReturnMsg = tagged(S, " - Source Data not Found"); break;
        // The executor has reported the refused batch; the row carries the database's words.
        case ReplaceResult::WriteFailed:
            T.ReturnMsg = outcome.message.empty() ? S.LastErrorText : outcome.message;
            break;
        // Other outcomes, such as a failed read, bring their own finished text.
        default: T.ReturnMsg = outcome.message; break;
    }
    return false;
}

}  // namespace globalmasters
