#include "host/login/SysLoadData.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "stock/StockDailyLayouts.h"
#include "stock/StockUploads.h"

namespace stock {

namespace {

// The costs and quantities head office's item takes from the store's, in the order they are set.
constexpr const char* CostColumns[] = {"LastCostExcl", "LastCostIncl",   "AvgCostExcl",    "AvgCostIncl",
                                       "BuyCostExcl",  "BuyCostIncl",    "ListCostExcl",   "ListCostIncl",
                                       "RebateAvgExcl", "RebateLastExcl", "AvgSalesQty",   "MinQty",
                                       "MaxQty"};

// A read step that found nothing: the row is failed with the text, and the pass writes "2".
bool nothingFound(host::Server& S, const std::string& message, const std::string& logLine) {
    S.LocalTrigger.Status = "5";
    S.LocalTrigger.ReturnMsg = message;
    host::svr_WriteLog(S, logLine);
    return false;
}

// The store's costs go onto head office's items of the branch; an item head office lacks is not
// created. Consignment items ("C") and archived items ("X") keep head office's costs. Each
// update is safe to repeat, so the chunks of 200 commit one by one.
bool scos_Update_HOCosts(host::Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    host::svr_WriteLog(S, "[SysSTKCostPrices - scos_ReadCosts] Reading Remote : STKMaster Records");
    host::TransferJob job;
    job.table = branchTable(S, "STKMaster", {}, {}, "[scos_STK_DailyCosts - scos_ReadCosts] Error Reading STKMaster\r");
    job.table.where += " AND StockType <> " + host::quoted("C") + " AND [Status] <> " + host::quoted("X");
    job.chunkRows = 200;
    job.commit = host::TransferCommit::PerChunk;
    const std::string stamp = host::sfg_DTOStamp(S);
    const std::string branch = " WHERE CO = " + host::quoted(T.CO) + " AND Branch = " + host::quoted(T.Branch);
    job.statements = [&](const db::Query& row, std::vector<std::string>& out) {
        std::string sql = "UPDATE STKMaster SET ";
        for (const char* name : CostColumns)
            sql += std::string(" ") + name + " = " + host::replaceValue(host::col::number(name), row.field(name)) + ",";
        sql += stamp + branch + " AND StockCode = " + host::quoted(row.field("StockCode").asString()) +
               " AND LinkCode = " + host::quoted(row.field("LinkCode").asString());
        out.push_back(std::move(sql));
    };
    UploadTexts texts;
    texts.beforeSending = {"[scos_STK_DailyCosts] Updating Costs at Head Office...STARTED"};
    texts.sentBefore = "[SysSTKCostPrices] Processed : ";
    texts.complete = "[SysSTKCostPrices] Updating Costs at Head Office...COMPLETE";
    texts.failed = "[SysSTKCostPrices] Updating Costs at Head Office...FAILED";
    texts.failedWithDatabaseText = true;
    switch (uploadRows(S, std::move(job), texts)) {
        case UploadResult::Sent: return true;
        case UploadResult::NoRows:
            return nothingFound(S, "NO STKMaster Records Found", "[scos_STK_DailyCosts - scos_ReadCosts] NO Records FOUND");
        case UploadResult::ReadFailed:
        case UploadResult::SendFailed: break;
    }
    return false;
}

// Head office's daily costs of the branch for the period become the store's, in one transaction.
bool scos_Write_STKDailyCosts(host::Server& S, int period) {
    host::TriggerRecord& T = S.LocalTrigger;
    host::svr_WriteLog(S, "[SysSTKCostPrices - scos_Read_STKDailyCosts] Reading Remote : STKDailyCosts Records");
    host::TransferJob job;
    job.table = branchTable(S, "STKDailyCosts", host::replaceColumns(layouts::STKDailyCosts),
                            {{"Period", std::to_string(period)}},
                            "[SysSTKCostPrices - scos_Read_STKDailyCosts] Error Reading STKDailyCosts\r");
    job.replaceTarget = true;
    job.chunkRows = 100;
    UploadTexts texts;
    texts.beforeSending = {"[SysSTKCostPrices] Updating Daily Costs in Head Office...STARTED"};
    texts.sentBefore = "[SysSTKCostPrices] STKDailyCosts Processed : ";
    texts.sentAfter = " Records ";
    texts.complete = "[SysSTKCostPrices] Updating Daily Costs in Head Office...COMPLETE";
    texts.failed = "[SysSTKCostPrices] Updating Daily Costs in Head Office...FAILED";
    texts.failedWithDatabaseText = true;
    switch (uploadRows(S, std::move(job), texts)) {
        case UploadResult::Sent: return true;
        case UploadResult::NoRows:
            return nothingFound(S, "NO STKDailyCosts Records Found: " + T.CO + "-" + T.Branch + " [" +
                                       std::to_string(period) + "]",
                                "[SysSTKCostPrices - scos_Read_STKDailyCosts] NO Records FOUND");
        case UploadResult::ReadFailed:
        case UploadResult::SendFailed: break;
    }
    return false;
}

}  // namespace

// The store's item costs to head office's stock master, then the period's daily costs. The
// costs commit before the daily costs are read: a period without daily costs fails the row with
// the costs already at head office.
bool scos_STK_DailyCosts(host::Server& S) {
    int period = host::sld_GetPeriod(S, host::sfg_GetToday(S, 0));
    if (!scos_Update_HOCosts(S) || !scos_Write_STKDailyCosts(S, period)) return false;
    S.LocalTrigger.Status = "9";
    return true;
}

}  // namespace stock
