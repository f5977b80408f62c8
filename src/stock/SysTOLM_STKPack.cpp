#include "host/server/Server.h"
#include "host/window/Log.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkps_Process(host::Server& S) {
    host::ReplaceTable packs =
        companyTable(S, "STKPack",
                     {text("CO"), text("PackSize"), text("Description"), number("Units"), text("Prefix"),
                      text("Suffix"), text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID"),
                      text("DescPrefix"), text("DescSuffix")},
                     "SQL Error Reading : STKPack\r");
    packs.readErrorLog = "SQL ERROR - Reading STKPack : ";
    host::ReplaceJob job = readFirstJob(S, std::move(packs));
    job.writeFailed.clear();
    host::RowReplacement replacement(S, std::move(job));
    if (!replacement.read()) {
        // Pack sizes are only ever added at head office: with none there the store keeps its
        // own and the trigger is done. A read that failed is another matter.
        return replacement.result() == host::ReplaceResult::NotFound;
    }
    host::svr_WriteLog(S, tagged(S, " - Clearing Target Data"));
    host::svr_WriteLog(S, tagged(S, " - Adding New Target Data : " + std::to_string(replacement.rowCount()) +
                                        " Records "));
    return replacement.write();
}

}  // namespace stock
