#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

// The whole variant table of a company goes as one batch, however long: a download cut into
// portions could leave the store with part of the table when a later portion fails.
bool stkvr_Process(host::Server& S) {
    host::ReplaceJob job = readFirstJob(
        S, companyTable(S, "STKVariant",
                        {text("CO"), text("VariantCode"), text("Description"), text("DTODate"), text("DTOTime"),
                         text("DToUser").from("DTOUser"), text("DTOMacID")},
                        "Error - Reading STKVariant : " + S.RemoteTrigger.StockCode + "\r"));
    job.writeFailed.clear();
    return host::replaceRows(S, std::move(job));
}

}  // namespace stock
