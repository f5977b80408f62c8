#include "host/server/Server.h"
#include "host/window/Log.h"
#include "stock/PromotionLayouts.h"
#include "stock/Promotions.h"

namespace stock {

namespace {

// The contract's four tables under the trigger's company, branch and contract number: header
// and lines required, debtors and loyalty categories only where the contract names any.
host::ReplaceJob contractJob(const host::Server& S, const std::string& cprNo) {
    const host::TriggerRecord& t = S.RemoteTrigger;
    const std::string where = promo::keyOf(t, "CprNo", cprNo);
    // The log names the contract; the database's words follow on a line of their own.
    auto readError = [&](const std::string& table) { return "SQL ERROR - Reading remote " + table + " : " + cprNo + "\r"; };

    host::ReplaceTable header = promo::contractHeader(where, readError("STKCprHdr"));
    header.notFound = host::tagged(S, " - Source Contract Header NOT Found : " + cprNo);

    host::ReplaceTable lines = promo::table(layouts::STKCprDet, where, readError("STKCprDet"));
    lines.orderBy = "StockCode, LinkCode";
    lines.notFound = host::tagged(S, " - Source Contract Details NOT Found : " + cprNo);

    host::ReplaceTable debtors = promo::table(layouts::STKCprDeb, where, readError("STKCprDeb"));
    debtors.rowsRequired = false;

    host::ReplaceTable categories =
        promo::table(layouts::STKCprVIPCats, promo::keyOf(t, "CPRNo", cprNo), readError("STKCprVIPCats"));
    categories.table = "STKCPRVIPCats";
    categories.sourceTable = "STKCprVIPCats";
    categories.rowsRequired = false;

    host::ReplaceJob job;
    job.tables = {std::move(header), std::move(lines), std::move(debtors), std::move(categories)};
    job.whenEmpty = host::WhenSourceEmpty::KeepTargetRows;
    return job;
}

}  // namespace

bool stkxa_Process(host::Server& S) {
    host::TriggerRecord& t = S.RemoteTrigger;
    const std::string cprNo = t.DocNo;
    host::ReplaceJob job = contractJob(S, cprNo);
    if (t.TxTp == "STKXAD") return promo::removeAll(S, job);

    host::RowReplacement contract(S, std::move(job));
    if (!contract.read()) {
        host::svr_WriteLog(S, host::tagged(S, " - Source Data not Found : " + t.StockCode));
        return false;
    }
    if (!contract.write()) return false;
    promo::tellOfflineTills(S, "STKXAA", cprNo, "Range Contract Promotion");
    return true;
}

}  // namespace stock
