/*
 * Brings one reward promotion down from head office in two phases. The handler describes three
 * tables under one shared condition, reads them all through a RowReplacement, and writes only if
 * that read succeeds. The trigger is marked done after the write, so a failure in either phase
 * leaves its Status untouched here.
 */
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyMasters.h"

namespace loyalty {

using namespace host::col;

// One reward promotion (company, branch, reward code) replaced whole: its header, details
// and categories. A promotion without details is not one, so the store keeps what it had.
bool vippr_Process_RewardPromotion(host::Server& S) {
    const host::TriggerRecord& T = S.RemoteTrigger;
    // The same condition goes into all three tables, so header, details and categories belong to
    // the same company, branch and reward code.
    std::string where = " WHERE CO = " + host::quoted(T.CO) + " AND Branch = " + host::quoted(T.Branch) +
                        " AND VIPRewardCode = " + host::quoted(T.StockCode);
    auto table = [&](const char* name, std::vector<host::ReplaceColumn> columns) {
        host::ReplaceTable t;
        t.table = name;
        t.where = where;
        t.columns = std::move(columns);
        t.readError = std::string("SQL Error Reading : ") + name + "\r";
        return t;
    };
    host::ReplaceTable header = table(
        "POSVIPRewardHdr", {text("CO"), text("Branch"), text("VIPRewardCode"), text("Description"), text("FromDate"),
                            text("ToDate"), text("VRType"), text("Source"), text("DTODate"), text("DTOTime"),
                            text("DTOUser"), text("DTOMacID")});
    // The header is a single record, so just the first row found is carried over.
    header.firstRowOnly = true;
    host::ReplaceTable details =
        table("POSVIPRewardDet", {text("CO"), text("Branch"), text("VIPRewardCode"), text("StockCode"),
                                  text("LinkCode"), text("Description1"), number("FromQty"), number("ToQty"),
                                  integer("Points"), text("DTODate"), text("DTOTime"), text("DTOUser"),
                                  text("DTOMacID")});
    host::ReplaceTable categories =
        table("POSVIPRewardCats", {text("CO"), text("Branch"), text("VIPRewardCode"), text("VIPCatCode"),
                                   text("Description"), text("DTODate"), text("DTOTime"), text("DTOUser"),
                                   text("DTOMacID")});
    // Categories are optional: a promotion with a header and details but no categories is still
    // written. The other two tables do not set this flag, and missing rows there end the read as
    // NotFound.
    categories.rowsRequired = false;

    host::ReplaceJob job;
    // The order matters beyond the writing: failedTable() below is an index into this list, where
    // 0 is the header. Putting another table first would make the message name the wrong part.
    job.tables = {std::move(header), std::move(details), std::move(categories)};
    job.notFound = host::tagged(T, " - Source Data not Found");
    job.writeFailed = host::tagged(T, " - Failed to add data");
    host::svr_WriteLog(S, host::tagged(T, " - Starting Process"));
    host::RowReplacement replacement(S, std::move(job));
    if (!replacement.read()) {
        // The log says "not found"; the row says which part of the promotion is missing.
        if (replacement.result() == host::ReplaceResult::NotFound)
            S.RemoteTrigger.ReturnMsg = std::string(replacement.failedTable() == 0 ? "POSVIPReward Hdr Data NOT FOUND: "
                                                                                    : "POSVIPReward Det Data NOT FOUND: ") +
                                        T.StockCode;
        return false;
    }
    if (!replacement.write()) return false;
    S.RemoteTrigger.Status = "9";
    return true;
}

}  // namespace loyalty
