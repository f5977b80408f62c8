/*
 * Loads the parameters of a company and branch into one grid and, for some levels, into arrays
 * indexed by parameter number. The definitions with their default values fill the grid first;
 * values read for company, branch, user group and modules then replace those defaults.
 * par_LoadAllParams fixes this order and sets LoadCO and LoadBranch, which the single loaders
 * filter on. Tax rates are loaded last into a grid of their own. Each loader catches and reports
 * its own failure, so the later ones still run.
 */
#include "host/SysLoadParams.h"

#include <algorithm>
#include <string_view>

#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SystemError.h"
#include "platform/os/Format.h"

namespace host {

namespace {

const char* const Unit = "SysLoadParams";

// The array a level's rows are also kept in; none for "USER", "VIP" and "SVR".
ParamArray* arrayOf(Server& S, const std::string& level) {
    // The pointer leads into the server's own storage and is not owned by the caller. Null means
    // the level is kept in the grid alone.
    if (level == "CO") return &S.CompanyParams;
    if (level == "BRANCH") return &S.BranchParams;
    bool hasArray = std::any_of(ArrayModules.begin(), ArrayModules.end(),
                                [&](const char* module) { return level == module; });
    return hasArray ? &S.ModuleParams[level] : nullptr;
}

// A loaded value replaces the first grid row of its level and number (the definition, when
// there is one); a value without a definition gets a row of its own.
void mergeIntoGrid(Server& S, const std::string& level, long long number, const std::string& name,
                   const std::string& value) {
    // Only the value is replaced; the row keeps the name from its definition. If "CO" 40 is
    // defined with "1" and "2" is loaded, the row ends at "2". Without a definition a new row
    // takes the name passed in.
    Grid& grid = S.ParameterGrid;
    for (std::size_t row = 0; row < grid.rowCount(); ++row) {
        if (grid.cell(row, pgcol::ModCode) == level && grid.integer(row, pgcol::ParamNo) == number) {
            grid.setCell(row, pgcol::ParamValue, value);
            return;
        }
    }
    grid.append({level, std::to_string(number), name, value});
}

// A number outside the arrays' 1..300 still reaches the grid, where sld_GetParam finds it;
// it is never written past the end of an array.
void storeParam(Server& S, const std::string& level, long long number, const std::string& name,
                const std::string& value) {
    // The number is used directly as the index, without subtracting one: parameter 40 is element
    // 40. Number 301 skips the array and goes to the grid only.
    if (ParamArray* array = arrayOf(S, level); array && number >= 1 && number <= MaxParamNo)
        (*array)[static_cast<std::size_t>(number)] = value;
    mergeIntoGrid(S, level, number, name, value);
}

struct Report {
    const char* errorNo;
    // Ends in a carriage return because the exception's text is appended directly.
    const char* message;
    const char* routine;
};

// The company, branch and module loaders share one statement and one way of storing rows.
void loadParamRows(Server& S, const std::string& level, const std::string& branch, const std::string& modCode,
                   const Report& report) {
    // The level names where the values are stored, while modCode and branch choose the rows to
    // read. They are separate because company and branch rows are stored under "CO" and "BRANCH",
    // which are not the module codes they are read by.
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT [ParamNo], [ParamName], [ParamValue] ", " FROM SYSParameter WITH (NOLOCK) ",
                          " WHERE [CO] = " + quoted(S.LoadCO), " AND [Branch] = " + quoted(branch),
                          " AND [ModCode] = " + quoted(modCode), " AND [UserCode] = " + quoted(""),
                          " ORDER BY [ParamNo] "}));
        // Rows are stored as they are read, so after a failure part way the earlier ones hold
        // loaded values and the rest keep their defaults.
        for (q.first(); !q.eof(); q.next())
            storeParam(S, level, q.field("ParamNo").asInteger(), q.text("ParamName"), q.text("ParamValue"));
        q.close();
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, report.errorNo, std::string(report.message) + e.what(), Unit, report.routine);
    }
}

}  // namespace

void par_LoadAllParams(Server& S, const std::string& co, const std::string& branch) {
    // Both fields must be set before any loader runs, since the loaders take the company and
    // branch from them and not from arguments.
    S.LoadCO = co;
    S.LoadBranch = branch;
    // The arrays are cleared apart from the grid, which par_Load_ParamControl resets itself.
    // Without this, a value of the previous company would survive wherever the new one has no row.
    S.clearParamArrays();
    // Has to come before the value loaders: it resets the grid, so running it later would throw
    // their values away.
    par_Load_ParamControl(S);
    par_LoadParam_CO(S);
    par_LoadParam_Branch(S);
    par_LoadParam_UserGroup(S);
    // The creditor, ledger and global stock settings are company-wide; the debtor settings
    // and the rest may differ by branch.
    par_LoadParam_Module(S, "CRD", "");
    par_LoadParam_Module(S, "DEB", S.LoadBranch);
    par_LoadParam_Module(S, "GLG", "");
    par_LoadParam_Module(S, "GSM", "");
    for (const char* module : {"STK", "POS", "PUR", "REP", "UTL", "COF", "SYS", "TIL", "VIP", "SVR"})
        par_LoadParam_Module(S, module, S.LoadBranch);
    par_LoadVATRates(S);
}

// Defaults go into the grid only. A parameter that has a definition but no loaded value is
// therefore found there and not in the arrays.
bool par_Load_ParamControl(Server& S) {
    S.ParameterGrid.reset();
    auto& q = S.cData.vcLoadQuery1;
    try {
        q.close();
        q.open(S.cData.VorlaneCommon.get(),
               batchText({"SELECT * FROM vcSysParmControl WITH (NOLOCK)", " WHERE [Suite] = " + quoted(S.SuiteCode),
                          " ORDER BY [ParmType], [ModCode], [ParmNo] "}));
        for (q.first(); !q.eof(); q.next()) {
            // Types "C", "B" and "U" decide the level whatever module code the row has; other
            // types use the trimmed module code. Type "C" with module "STK" is stored under "CO".
            std::string type = q.text("ParmType");
            std::string level = os::trim(q.text("ModCode"));
            if (type == "C") level = "CO";
            else if (type == "B") level = "BRANCH";
            else if (type == "U") level = "USER";
            S.ParameterGrid.append({level, std::to_string(q.field("ParmNo").asInteger()), q.text("ParmName"),
                                    q.text("DefaultValue")});
        }
        q.close();
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "999999", std::string("SQL Error on Table: vcSysParmControl :-\r") + e.what(),
                        QueryLibraryUnit, "par_Load_ParamControl");
    }
    return true;
}

void par_LoadParam_CO(Server& S) {
    loadParamRows(S, "CO", "", "", {"800001", "SQL Error on Table: SYSParameter\r", "par_LoadParam_CO"});
}

// Branch rows have their own level, so they do not overwrite the company's value of the same
// number: "CO" 30 and "BRANCH" 30 are two grid rows.
void par_LoadParam_Branch(Server& S) {
    loadParamRows(S, "BRANCH", S.LoadBranch, "",
                  {"800002", "SQL Error on Table: SYSPARAMETER\r", "par_LoadParam_Branch"});
}

// Group values are stored under "USER" and bypass storeParam, as that level has no array. No name
// is passed, so a value without a definition gets a row with an empty name.
void par_LoadParam_UserGroup(Server& S) {
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM SYSGrpParam WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoadCO),
                          " AND [UserGroup] = " + quoted(S.LoginUserGroup), " ORDER BY [ParamNo] "}));
        for (q.first(); !q.eof(); q.next())
            mergeIntoGrid(S, "USER", q.field("ParamNo").asInteger(), "", q.text("ParamValue"));
        q.close();
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "800003", std::string("SQL Error on Table: SYSGrpParam\r") + e.what(), Unit,
                        "par_LoadParam_UserGroup");
    }
}

// Here the module code serves both as the level and as the filter. The branch is an argument
// because the caller decides whether a module is read for the whole company or for the branch.
void par_LoadParam_Module(Server& S, const std::string& modCode, const std::string& branch) {
    loadParamRows(S, modCode, branch, modCode,
                  {"800003", "SQL Error on Table: SYSParameter\r", "par_LoadParam_Module"});
}

// The tax table is read whole, without a company condition, and in SeqNo order. One code may have
// several rows with different dates, and the grid keeps them all; choosing by date is left to the
// reader of the grid.
void par_LoadVATRates(Server& S) {
    S.VATGrid.reset();
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(), batchText({"SELECT * FROM SysTax WITH (NOLOCK)", " ORDER BY [SeqNo] "}));
        for (q.first(); !q.eof(); q.next())
            S.VATGrid.append({q.text("TaxCode"), q.text("TaxDesc"), os::formatNumber(q.field("TaxRate").asFloat()),
                              q.text("FromDate"), q.text("ToDate")});
        q.close();
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "800003", std::string("SQL Error on Table: SysTax\r") + e.what(), Unit,
                        "par_LoadVATRates");
    }
}

}  // namespace host
