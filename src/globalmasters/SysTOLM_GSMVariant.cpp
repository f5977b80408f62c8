#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

// The whole variant table goes as one batch, however long: a download cut into portions
// could leave the store with part of the table when a later portion fails.
bool gsmvr_Process(host::Server& S) {
    host::ReplaceJob job = host::readFirstJob(
        S, wholeTable("GSMVariant",
                      {text("VariantCode"), text("Description"), text("DTODate"), text("DTOTime"), text("DTOUser"),
                       text("DTOMacID"), fixed("ExtDate", ""), fixed("ExtTime", ""), fixed("ItemCount", "0"),
                       fixed("TotQty", "0"), fixed("TotCostExcl", "0"), fixed("TotNettCostExcl", "0"),
                       fixed("AvgCost", "0"), fixed("NettAvgCost", "0")},
                      "Error - Reading GSMVariant : " + S.RemoteTrigger.StockCode + "\r"));
    job.writeFailed.clear();
    return host::replaceRows(S, std::move(job));
}

}  // namespace globalmasters
