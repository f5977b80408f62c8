/*
 * Replaces STKProperty rows like a plain table job, but with its own not-found and write-failure
 * texts.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkprp_Process(host::Server& S) {
    host::ReplaceJob job = readFirstJob(
        S, companyTable(S, "STKProperty", {text("CO"), integer("PropNo"), text("PropCode"), text("PropDescription")},
                        "SQL Error Reading : STKProperty\r"));
    // Both texts must be set before the std::move below, which gives the job away.
    job.notFound = tagged(S, " - Stock Property Source Data not Found");
    job.writeFailed = tagged(S, " - Failed to add  Stock Property data");
    return host::replaceRows(S, std::move(job));
}

}  // namespace stock
