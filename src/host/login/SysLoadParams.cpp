#include "host/login/SysLoadParams.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

namespace {

const char* const Unit = "SysLoadParams";

// The array a level's rows are also kept in; none for "USER", "VIP" and "SVR".
ParamArray* arrayOf(Server& S, const std::string& level) {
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
    if (ParamArray* array = arrayOf(S, level); array && number >= 1 && number <= MaxParamNo)
        (*array)[static_cast<std::size_t>(number)] = value;
    mergeIntoGrid(S, level, number, name, value);
}

// Every row of a parameter read, each handed to `store`, on the load query of its database. A
// read that fails is reported; what was stored before stands.
void loadRows(Server& S, db::Query& q, DbLink& database, const ReadReport& report, const std::string& sql,
              const std::function<void(const db::Query&)>& store) {
    readQueryReported(S, report, q, database, sql, [&](db::Query& rows) {
        for (rows.first(); !rows.eof(); rows.next()) store(rows);
    });
    q.close();
}

// The company, branch and module loaders share one statement and one way of storing rows.
void loadParamRows(Server& S, const std::string& level, const std::string& branch, const std::string& modCode,
                   const char* errorNo, const char* text, const char* routine) {
    loadRows(
        S, S.gData.vLoadQuery1, S.gData.Vorlane, {errorNo, text, Unit, routine},
        batchText({"SELECT [ParamNo], [ParamName], [ParamValue] ", " FROM SYSParameter WITH (NOLOCK) ",
                   " WHERE [CO] = " + quoted(S.LoadCO), " AND [Branch] = " + quoted(branch),
                   " AND [ModCode] = " + quoted(modCode), " AND [UserCode] = " + quoted(""), " ORDER BY [ParamNo] "}),
        [&](const db::Query& row) {
            storeParam(S, level, row.field("ParamNo").asInteger(), row.text("ParamName"), row.text("ParamValue"));
        });
}

}  // namespace

void par_LoadAllParams(Server& S, const std::string& co, const std::string& branch) {
    S.LoadCO = co;
    S.LoadBranch = branch;
    S.clearParamArrays();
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

bool par_Load_ParamControl(Server& S) {
    S.ParameterGrid.reset();
    loadRows(S, S.cData.vcLoadQuery1, S.cData.VorlaneCommon,
             tableReadReport("vcSysParmControl", "par_Load_ParamControl"),
             batchText({"SELECT * FROM vcSysParmControl WITH (NOLOCK)", " WHERE [Suite] = " + quoted(S.SuiteCode),
                        " ORDER BY [ParmType], [ModCode], [ParmNo] "}),
             [&](const db::Query& row) {
                 std::string type = row.text("ParmType");
                 std::string level = os::trim(row.text("ModCode"));
                 if (type == "C") level = "CO";
                 else if (type == "B") level = "BRANCH";
                 else if (type == "U") level = "USER";
                 S.ParameterGrid.append({level, std::to_string(row.field("ParmNo").asInteger()), row.text("ParmName"),
                                         row.text("DefaultValue")});
             });
    return true;
}

void par_LoadParam_CO(Server& S) {
    loadParamRows(S, "CO", "", "", "800001", "SQL Error on Table: SYSParameter\r", "par_LoadParam_CO");
}

void par_LoadParam_Branch(Server& S) {
    loadParamRows(S, "BRANCH", S.LoadBranch, "", "800002", "SQL Error on Table: SYSPARAMETER\r",
                  "par_LoadParam_Branch");
}

void par_LoadParam_UserGroup(Server& S) {
    loadRows(S, S.gData.vLoadQuery1, S.gData.Vorlane,
             {"800003", "SQL Error on Table: SYSGrpParam\r", Unit, "par_LoadParam_UserGroup"},
             batchText({"SELECT * FROM SYSGrpParam WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoadCO),
                        " AND [UserGroup] = " + quoted(S.LoginUserGroup), " ORDER BY [ParamNo] "}),
             [&](const db::Query& row) {
                 mergeIntoGrid(S, "USER", row.field("ParamNo").asInteger(), "", row.text("ParamValue"));
             });
}

void par_LoadParam_Module(Server& S, const std::string& modCode, const std::string& branch) {
    loadParamRows(S, modCode, branch, modCode, "800003", "SQL Error on Table: SYSParameter\r", "par_LoadParam_Module");
}

void par_LoadVATRates(Server& S) {
    S.VATGrid.reset();
    loadRows(S, S.gData.vLoadQuery1, S.gData.Vorlane,
             {"800003", "SQL Error on Table: SysTax\r", Unit, "par_LoadVATRates"},
             batchText({"SELECT * FROM SysTax WITH (NOLOCK)", " ORDER BY [SeqNo] "}), [&](const db::Query& row) {
                 S.VATGrid.append({row.text("TaxCode"), row.text("TaxDesc"),
                                   os::formatNumber(row.field("TaxRate").asFloat()), row.text("FromDate"),
                                   row.text("ToDate")});
             });
}

}  // namespace host
