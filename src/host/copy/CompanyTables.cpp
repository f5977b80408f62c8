/*
 * Lists the company table layouts for checking and builds the starting row for an item's stock
 * balance in a warehouse.
 */
#include "host/copy/CompanyTables.h"

#include "host/server/Server.h"

namespace host::tables {

namespace {
// A layout added to the header must be entered here too, or all() will not return it.
constexpr const Layout* All[] = {&STKMaster,   &STKBalance, &STKKitMaster,  &STKMstSplitCodes,
                                 &STKMstSizes, &STKPrice,   &STKAltBarcodes};
}  // namespace

std::span<const Layout* const> all() { return All; }

Upsert newBalance(Server& S, const Layout& balance, const std::string& co, const std::string& branch,
                  const std::string& stockCode, const std::string& date, const std::string& time) {
    Upsert u(balance, {"CO", "Branch", "StockCode", "Wh"});
    // fixAll must come first: the calls after it replace its "0" in the key, text and stamp
    // columns.
    u.fixAll("0").fix("CO", co).fix("Branch", branch).fix("StockCode", stockCode).fix("LinkCode", "");
    // The suite's programs read these texts as one blank when nothing is known yet.
    for (const char* blank : {"Lastsupplier", "Lastinvoiceno", "Binloc1", "Binloc2", "Binloc3", "Binloc4", "Binloc5"})
        u.fix(blank, " ");
    u.fix("DTODate", date).fix("DTOTime", time).fix("DTOUser", S.ProgramUser).fix("DTOMacID", S.MachineID);
    return u;
}

}  // namespace host::tables
