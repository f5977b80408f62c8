#include "loyalty/LoyaltyMasters.h"

#include "host/Server.h"

namespace loyalty {

bool refreshWholeTable(host::Server& S, const WholeTable& spec) {
    host::ReplaceTable table;
    table.table = spec.storeTable;
    table.sourceTable = spec.sourceTable;
    table.columns = spec.columns;
    table.readError = "SQL Error Reading : " + spec.sourceTable + "\r";
    host::ReplaceJob job;
    job.tables.push_back(std::move(table));
    job.whenEmpty = host::WhenSourceEmpty::KeepStoreRows;
    job.notFound = host::tagged(S, spec.notFound);
    // The delete and the inserts are one transaction: a refused row keeps the old table.
    job.writeFailed = host::tagged(S, " - Failed to add data");
    return host::replaceRows(S, std::move(job));
}

}  // namespace loyalty
