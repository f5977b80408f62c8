#include "loyalty/LoyaltyMasters.h"

#include "host/Server.h"

namespace loyalty {

std::string tagged(const std::string& txTp, const std::string& text) { return "[" + txTp + "]" + text; }

bool refreshWholeTable(host::Server& S, const WholeTable& spec) {
    const std::string& txTp = S.RemoteTrigger.TxTp;
    host::ReplaceTable table;
    table.table = spec.storeTable;
    table.sourceTable = spec.sourceTable;
    table.columns = spec.columns;
    table.readError = "SQL Error Reading : " + spec.sourceTable + "\r";
    host::ReplaceJob job;
    job.tables.push_back(std::move(table));
    job.whenEmpty = host::WhenSourceEmpty::KeepStoreRows;
    job.notFound = tagged(txTp, spec.notFound);
    // The delete and the inserts are one transaction: a refused row keeps the old table.
    job.writeFailed = tagged(txTp, " - Failed to add data");
    return host::replaceRows(S, std::move(job));
}

}  // namespace loyalty
