#include "host/server/Server.h"
#include "host/writers/Upsert.h"
#include "stock/StockLayouts.h"
#include "stock/StockUploads.h"

namespace stock {

// The balances the store changed on the trigger's date (StockCode) go to head office: a row
// head office has gets the quantities, last-receipt figures and stamp; bins, the month's
// on-hand history and case data stay as head office keeps them. A row it lacks is inserted
// whole. Each statement is safe to repeat, so the chunks commit one by one and a failed chunk
// is sent again with the next trigger.
bool stkbld_Process(host::Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    host::Upsert upsert(layouts::STKBalanceUpload, {"CO", "Branch", "StockCode", "WH"});
    upsert.updateJust({"Onhand", "SalesOrder", "PurOrder", "Laybye", "Dispatch", "Intransit", "LastSupplier",
                       "LastQuantity", "LastCostExcl", "LastInvoiceNo", "LastGRVNo", "Damaged", "DTODate", "DTOTime",
                       "DTOUser", "DTOMacID"});
    host::TransferJob job;
    job.table = branchTable(S, "STKBalance", {}, {{"DTODate", T.StockCode}}, "SQL Error Reading : STKBalance\r");
    job.chunkRows = 100;
    job.commit = host::TransferCommit::PerChunk;
    job.statements = [&](const db::Query& row, std::vector<std::string>& out) { out.push_back(upsert.sql(row)); };
    return uploadAndFinish(S, std::move(job), balanceTexts(T));  // no rows: nothing changed on that date
}

}  // namespace stock
