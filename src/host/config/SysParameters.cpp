/*
 * Answers parameter and tax-rate lookups by scanning grids kept on the Server, and reads a single
 * parameter straight from the store database through a query object that is also kept there. The
 * lookups find nothing until the grids have been created and hold rows; the create function here
 * gives them only their captions. Freeing the grids also clears the parameter arrays.
 */
#include "host/config/SysParameters.h"

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

std::string sld_GetParam(Server& S, const std::string& level, long long number) {
    const Grid& grid = S.ParameterGrid;
    // Only the caller's text is upper-cased, so the grid must hold its ModCode in capitals:
    // "branch" finds a row with "BRANCH".
    const std::string wanted = os::upper(level);
    std::string result;
    // No early exit: when a level and number appear twice, the later row is the one that
    // counts, and callers that need a trimmed value trim it themselves.
    for (std::size_t row = 0; row < grid.rowCount(); ++row) {
        if (grid.cell(row, pgcol::ModCode) == wanted && grid.integer(row, pgcol::ParamNo) == number)
            result = grid.cell(row, pgcol::ParamValue);
    }
    return result;
}

double sld_GetVATRate(Server& S, const std::string& taxCode, const std::string& date) {
    std::string reference = os::trim(date);
    if (reference.empty()) reference = sfg_GetToday(S, 0);
    const std::string code = os::trim(taxCode);
    const Grid& grid = S.VATGrid;
    // Stays 0 when no row fits, so a caller cannot tell a missing code from a zero rate.
    double rate = 0;
    for (std::size_t row = 0; row < grid.rowCount(); ++row) {
        if (os::trim(grid.cell(row, vatcol::VATCode)) != code) continue;
        std::string from = os::trim(grid.cell(row, vatcol::FromDate));
        std::string to = os::trim(grid.cell(row, vatcol::ToDate));
        if (from.empty()) from = "2000/01/01";
        if (to.empty()) to = "2100/01/01";
        // Dates compare as text, which follows the calendar only while year, month and day are
        // zero-padded: "2024/02/10" sorts before "2024/11/01". With overlapping periods the later
        // row overwrites the earlier one.
        if (reference >= from && reference <= to) rate = grid.number(row, vatcol::VATRate).value_or(0);
    }
    return rate;
}

std::string LoadParameters(Server& S, const std::string& co, const std::string& branch, const std::string& modCode,
                           const std::string& userCode, long long number, std::string* error) {
    auto& q = S.gData.vLoadQuery1;
    if (error) error->clear();
    std::string value;
    const ReadReport report{"100036", "SQL Error on Table: SYSPARAMETER :-\r", "GSM940", "LoadParameters"};
    const ReadStatus read =
        readQueryReported(S, report, q, S.gData.Vorlane,
                  batchText({"SELECT * FROM SYSParameter WITH (NOLOCK) ", " WHERE [CO] = " + quoted(co),
                             " AND [Branch] = " + quoted(branch), " AND [ModCode] = " + quoted(modCode),
                             " AND [UserCode] = " + quoted(userCode), " AND [ParamNo] = " + quotedInteger(number),
                             " ORDER BY [ParamNo] "}),
                  [&](db::Query& row) { value = row.eof() ? "" : row.text("PARAMVALUE"); });
    // The query belongs to the server, not to this call, so it is closed after a failed read as
    // well as a good one.
    q.close();
    if (read) return value;
    if (error) *error = read.message;
    return "";
}

void sld_CreateGrids(Server& S) {
    S.ParameterGrid.create(parameterGridCaptions());
    S.VATGrid.create(vatGridCaptions());
    S.AccessGrid.create(accessGridCaptions());
    S.ReportAccessGrid.create(reportAccessGridCaptions());
}

void sld_FreeGrids(Server& S) {
    S.ParameterGrid.free();
    S.VATGrid.free();
    S.AccessGrid.free();
    S.ReportAccessGrid.free();
    S.clearParamArrays();
}

}  // namespace host
