#include "loyalty/LoyaltyMasters.h"

#include "host/server/Server.h"

namespace loyalty {

bool refreshWholeTable(host::Server& S, const WholeTable& table) {
    host::ReplaceTable replace;
    replace.table = table.storeTable;
    replace.sourceTable = table.sourceTable;
    replace.columns = table.columns;
    replace.readError = "SQL Error Reading : " + table.sourceTable + "\r";
    host::ReplaceJob job;
    job.tables.push_back(std::move(replace));
    job.whenEmpty = host::WhenSourceEmpty::KeepStoreRows;
    job.notFound = host::tagged(S, table.notFound);
    // The delete and the inserts are one transaction: a refused row keeps the old table.
    job.writeFailed = host::tagged(S, " - Failed to add data");
    return host::replaceRows(S, std::move(job));
}

}  // namespace loyalty
