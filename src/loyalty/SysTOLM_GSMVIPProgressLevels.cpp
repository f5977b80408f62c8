/*
 * Replaces the store's progress levels and sub-levels with head office's rows. The handler
 * describes each table as a ReplaceTable, puts both into one ReplaceJob and hands that to
 * host::replaceRows, whose result it returns.
 */
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyMasters.h"

namespace loyalty {

using namespace host::col;

// Both progress tables are emptied and refilled in one transaction, stamped by this server;
// empty tables at head office empty the store's too.
bool gsmvpl_Process_ProgressLevels(host::Server& S) {
    // Built once before either table, so the rows of both carry the same date and time. The cuts
    // limit the four values to 10, 8, 10 and 20 characters.
    std::vector<host::ReplaceColumn> stamp = {fixed("DTODate", host::sfg_GetToday(S, 0)).cut(10),
                                              fixed("DTOTime", host::sfg_GetTimeNow(S)).cut(8),
                                              fixed("DTOUser", S.ProgramUser).cut(10),
                                              fixed("DTOMacID", S.MachineID).cut(20)};
    // The column lists come in by value and the stamp is copied, not moved, because it is used
    // twice. The levels get five columns, the four stamp columns and then SeqNo, ten in all; the
    // sub-levels get nine.
    auto withStamp = [&](std::vector<host::ReplaceColumn> columns, std::vector<host::ReplaceColumn> after = {}) {
        columns.insert(columns.end(), stamp.begin(), stamp.end());
        columns.insert(columns.end(), after.begin(), after.end());
        return columns;
    };
    host::ReplaceTable levels;
    levels.table = "POSVIPProgress";
    levels.sourceTable = "GSMVIPProgress";
    levels.orderBy = "Code";
    levels.columns = withStamp({fixed("CO", S.RemoteTrigger.CO).cut(10), text("Code").cut(10),
                                text("Description").cut(50), integer("Level"), integer("MaxLevel")},
                               {integer("SeqNo")});
    levels.readError = "SQL Error Reading : GSMVIPProgress\r";
    // Without this an empty source would count as missing data and stop the job, and the store
    // would keep levels that head office no longer has.
    levels.rowsRequired = false;
    host::ReplaceTable subLevels;
    subLevels.table = "POSVIPProgressSub";
    subLevels.sourceTable = "GSMVIPProgressSub";
    subLevels.orderBy = "Code";
    subLevels.columns = withStamp({fixed("CO", S.RemoteTrigger.CO).cut(10), text("Code").cut(10),
                                   text("SubCode").cut(10), text("Description").cut(50), integer("Level")});
    subLevels.readError = "SQL Error Reading : GSMVIPProgressSub\r";
    subLevels.rowsRequired = false;

    host::ReplaceJob job;
    job.tables = {std::move(levels), std::move(subLevels)};
    job.writeFailed = host::tagged(S, " - Failed to add data");
    return host::replaceRows(S, std::move(job));
}

}  // namespace loyalty
