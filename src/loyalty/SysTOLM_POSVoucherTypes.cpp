/*
 * Describes the voucher types table as a replace job, limited by its condition to the company in
 * the remote trigger, and leaves the copying to replaceRows, whose result is the answer. The
 * read-error and not-found texts travel with the job.
 */
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyMasters.h"

namespace loyalty {

using namespace host::col;

bool posvct_Process_VoucherTypes(host::Server& S) {
    const host::TriggerRecord& T = S.RemoteTrigger;
    host::ReplaceTable types;
    types.table = "POSVoucherTypes";
    types.where = " WHERE CO = " + host::quoted(T.CO);
    types.columns = {text("CO"), text("VoucherType"), text("Description"), number("DefValue"), integer("DefPeriod"),
                     text("AllowCash")};
    types.readError = host::tagged(T, " SQL Error Reading POSVoucherTypes : \r");
    host::ReplaceJob job;
    job.tables.push_back(std::move(types));
    job.notFound = host::tagged(T, " - Voucher Types Source Data not Found");
    return host::replaceRows(S, std::move(job));
}

}  // namespace loyalty
