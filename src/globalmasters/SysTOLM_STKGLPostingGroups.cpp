#include "globalmasters/GlobalStockMaster.h"
#include "host/copy/ReplaceRows.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

// Posting groups are kept per company in both stock master modes: only the trigger's
// company's groups are replaced.
bool stkigp_Process(host::Server& S) {
    host::ReplaceJob job = host::readFirstJob(
        S, host::companyTable(S, "STKMstGLPostGroup",
                              {text("CO"), text("GroupCode"), text("Description"), integer("SalesTaxable"),
                               integer("SalesExempt"), integer("TradingStock"), integer("CostOfSales"),
                               integer("StockAdjustment"), integer("GoodRecvNotInvoiced")},
                              host::tagged(S, " SQL Error Reading STKMstGLPostGroup : \r")));
    job.notFound = host::tagged(S, " - Source Data not Found");
    job.writeFailed.clear();
    return host::replaceRows(S, std::move(job));
}

}  // namespace globalmasters
