/*
 * Replaces the store's departments and sub-departments by head office's in one job, so that the
 * two tables are not refreshed apart from each other.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

// Departments and their sub-departments travel together: a department without
// sub-departments at head office has none in the store either.
bool gsmdep_Process(host::Server& S) {
    host::ReplaceTable departments =
        wholeTable("GSMDept",
                   {text("DeptCode"), text("Description"), number("Defgp"), text("Pricerounding"), text("DTODate"),
                    text("DTOTime"), text("DTOUser"), text("DTOMacID"), integer("GlsubAccNo"), integer("StockCodeseq"),
                    text("StockCodeprefix")},
                   host::tagged(S, " SQL Error Reading GSMDept : \r"));
    host::ReplaceTable subDepartments =
        wholeTable("GSMSubDept",
                   {text("DeptCode"), text("Subdept"), text("Description"), text("DTODate"), text("DTOTime"),
                    text("DTOUser"), text("DTOMacID")},
                   host::tagged(S, " SQL Error Reading GSMSubDept : \r"));
    // Rows are required unless a table says otherwise. Without this line, a head office with
    // departments but no sub-departments would fail the job as not found, and the store's old
    // sub-departments would stay.
    subDepartments.rowsRequired = false;

    host::ReplaceJob job;
    // Tables are handled in list order, departments before the sub-departments that carry their
    // DeptCode.
    job.tables = {std::move(departments), std::move(subDepartments)};
    job.notFound = host::tagged(S, " - Department Source Data not Found");
    return host::replaceRows(S, std::move(job));
}

}  // namespace globalmasters
