/*
 * Builds the table description and the replace job for reference lists kept per company. A caller
 * passes the table from companyTable to readFirstJob or clearingJob, which differ in what an empty
 * source means for the store's rows.
 */
#include "host/Server.h"
#include "host/SqlBatch.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host;

std::string tagged(const Server& S, const std::string& text) { return "[" + S.RemoteTrigger.TxTp + "]" + text; }

ReplaceTable companyTable(const Server& S, std::string table, std::vector<ReplaceColumn> columns,
                          std::string readError, std::string orderBy) {
    ReplaceTable t;
    t.table = std::move(table);
    // The key has no branch, so the replace covers the company's rows of every branch.
    t.where = " WHERE CO = " + quoted(S.RemoteTrigger.CO);
    t.orderBy = std::move(orderBy);
    t.columns = std::move(columns);
    t.readError = std::move(readError);
    return t;
}

ReplaceJob readFirstJob(const Server& S, ReplaceTable table) {
    ReplaceJob job;
    job.tables.push_back(std::move(table));
    job.whenEmpty = WhenSourceEmpty::KeepStoreRows;
    job.notFound = tagged(S, " - Source Data not Found : " + S.RemoteTrigger.StockCode);
    job.writeFailed = tagged(S, " - Failed to add data");
    return job;
}

ReplaceJob clearingJob(const Server& S, ReplaceTable table) {
    ReplaceJob job;
    job.tables.push_back(std::move(table));
    // Here an empty list at the source is carried over: the store's rows go too.
    job.whenEmpty = WhenSourceEmpty::ClearStoreRows;
    job.notFound = tagged(S, " - Source Data not Found");
    // A refused batch has been reported by the executor; the dispatcher's text names the table.
    return job;
}

}  // namespace stock
