/*
 * Describes the department and sub-department tables for the company and hands both to
 * host::replaceRows as one job with one result.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

// Departments and their sub-departments travel together: a department without
// sub-departments at head office has none in the store either.
bool stkdep_Process(host::Server& S) {
    host::ReplaceTable departments =
        companyTable(S, "STKDept",
                     {text("CO"), text("DeptCode"), text("Description"), number("Defgp"), text("Pricerounding"),
                      text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                     tagged(S, " SQL Error Reading STKDept : \r"));
    host::ReplaceTable subDepartments =
        companyTable(S, "STKSubDept",
                     {text("CO"), text("DeptCode"), text("Subdept"), text("Description"), text("DTODate"),
                      text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                     tagged(S, " SQL Error Reading STKSubDept : \r"));
    // An empty STKSubDept is a valid answer, while STKDept keeps the default for rowsRequired.
    subDepartments.rowsRequired = false;

    host::ReplaceJob job;
    // Both descriptions are moved from here, so a setting such as rowsRequired has to be made
    // before this line.
    job.tables = {std::move(departments), std::move(subDepartments)};
    job.notFound = tagged(S, " - Department Source Data not Found");
    return host::replaceRows(S, std::move(job));
}

}  // namespace stock
