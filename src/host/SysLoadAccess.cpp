/*
 * Builds the login's rights in two in-memory grids. Definitions are read first, with a default for
 * each row, and the rows granted to the user group and then to the user are laid over them, so the
 * later source wins. Module rights go through setAccess and report levels through setReportAccess;
 * both only change rows that already exist, which is why the definitions must be in the grid
 * first. The loaders share the server's load queries, so one result is finished and closed before
 * the next statement opens. A failed read is reported and leaves the grid as far as it had got.
 */
#include "host/SysLoadAccess.h"

#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SystemError.h"

namespace host {

namespace {

const char* const Unit = "SysLoadAccess";

// A row without a definition grants nothing: only defined rights are kept.
void setAccess(Server& S, const std::string& modCode, long long accessNo, const std::string& options) {
    // The scan stops at the first row with this module and number. The Options text is stored as
    // it was read, so a value other than "Y" or "N" also reaches the grid.
    Grid& grid = S.AccessGrid;
    for (std::size_t row = 0; row < grid.rowCount(); ++row) {
        if (grid.cell(row, acccol::ModCode) == modCode && grid.integer(row, acccol::AccessNo) == accessNo) {
            grid.setCell(row, acccol::AccessValue, options);
            return;
        }
    }
}

// Unlike setAccess this does not stop at the first match: every row carrying the level gets the
// new value.
void setReportAccess(Server& S, long long level, const std::string& allowed) {
    Grid& grid = S.ReportAccessGrid;
    for (std::size_t row = 0; row < grid.rowCount(); ++row)
        if (grid.integer(row, repcol::AccessLevel) == level) grid.setCell(row, repcol::Allowed, allowed);
}

}  // namespace

void acc_LoadAllAccess(Server& S, const std::string& co, const std::string& branch, const std::string& user) {
    // The grid is rebuilt before the module loop because the loop can only update rows. The three
    // Access fields must also be set before it, since the group and user statements filter on
    // them.
    acc_LoadAccessGrid(S);
    S.AccessCO = co;
    S.AccessBranch = branch;
    S.AccessUser = user;
    // Group and user rows are read only for the modules named here. A definition of another module
    // stays in the grid with the default from acc_LoadAccessGrid.
    for (const char* module : {"BUD", "CRD", "STK", "DEB", "POS", "PUR", "REP", "GSM", "UTL", "GLG", "RTN", "TIL", "FIX",
                               "FLT", "SEC", "VPN", "COF", "VIP", "RTB", "SYS", "OCO", "SVM", "WKS", "SER", "IBI", "EMM"})
        acc_LoadAccess(S, module);
    acc_Load_RepAccess(S);
}

// True means at least one definition was read; false covers both an empty result and a failed
// read, and only the latter is reported.
bool acc_LoadAccessGrid(Server& S) {
    S.AccessGrid.reset();
    auto& q = S.cData.vcLoadQuery1;
    try {
        q.close();
        q.open(S.cData.VorlaneCommon.get(),
               batchText({"SELECT * FROM vcSysAccess WITH (NOLOCK) ", " WHERE [Suite] = " + quoted(S.SuiteCode),
                          " ORDER BY [ModCode], [AccessNo]"}));
        bool found = !q.eof();
        // The server's own user codes hold the utilities unless a group or user row says otherwise.
        const bool supportUser = S.ProgramUser == "KORDAN" || S.ProgramUser == "ZODERO";
        for (q.first(); !q.eof(); q.next()) {
            std::string modCode = q.text("ModCode");
            // The default is chosen per row: for "KORDAN" a "UTL" row starts at "Y" and a "SEC"
            // row at "N"; for other users both start at "N".
            S.AccessGrid.append({modCode, std::to_string(q.field("AccessNo").asInteger()),
                                 modCode == "UTL" && supportUser ? "Y" : "N", q.text("AccessName")});
        }
        q.close();
        return found;
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "999999", std::string("SQL Error on Table: vcSysAccess :-\r") + e.what(), QueryLibraryUnit,
                        "acc_LoadAccessGrid");
        return false;
    }
}

void acc_LoadAccess(Server& S, const std::string& modCode) {
    // Group rows go in first so that the user's rows overwrite them. With a group row of "Y" and a
    // user row of "N" for the same number, the grid ends at "N"; without a user row the group's
    // "Y" stands. A failed group read is caught inside the call, so the user rows are still
    // applied.
    acc_LoadGroupAccess(S, modCode);
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT [AccessNo], [Options] ", " FROM SYSUserAccess WITH (NOLOCK) ",
                          " WHERE [CO] = " + quoted(S.AccessCO), " AND [Branch] = " + quoted(S.AccessBranch),
                          " AND [UserCode] = " + quoted(S.AccessUser), " AND [ModCode] = " + quoted(modCode),
                          " ORDER BY [AccessNo] "}));
        for (q.first(); !q.eof(); q.next())
            setAccess(S, modCode, q.field("AccessNo").asInteger(), q.text("Options"));
        q.close();
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "800003", std::string("SQL Error on Table: SYSUserAccess\r") + e.what(), Unit,
                        "acc_LoadAccess");
    }
}

// Group rights are matched on company, group and module but not on branch, so they hold in every
// branch of the company. The group comes from LoginUserGroup, which must be set before this runs.
bool acc_LoadGroupAccess(Server& S, const std::string& modCode) {
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT [AccessNo], [Options] ", " FROM SYSGrpAccess WITH (NOLOCK) ",
                          " WHERE [CO] = " + quoted(S.AccessCO), " AND [UserGroup] = " + quoted(S.LoginUserGroup),
                          " AND [ModCode] = " + quoted(modCode), " ORDER BY [AccessNo] "}));
        for (q.first(); !q.eof(); q.next())
            setAccess(S, modCode, q.field("AccessNo").asInteger(), q.text("Options"));
        q.close();
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "800004", std::string("SQL Error on Table: SYSGrpAccess\r") + e.what(), Unit,
                        "acc_LoadGroupAccess");
    }
    return true;
}

bool acc_Load_RepAccess(Server& S) {
    S.ReportAccessGrid.reset();
    auto& q = S.gData.vLoadQuery1;
    // Three tables are read under one handler; this names the one being read when an exception
    // arrives, so it has to change before each open.
    const char* table = "SysRepAccessLevel";
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM SysRepAccessLevel WITH (NOLOCK) ", " ORDER BY [AccessLevel] "}));
        // With no levels defined there is no row a grant could be put in, so the group and user
        // tables are not read.
        if (q.eof()) {
            q.close();
            return true;
        }
        for (q.first(); !q.eof(); q.next())
            S.ReportAccessGrid.append(
                {std::to_string(q.field("AccessLevel").asInteger()), q.text("Description"), "N"});
        q.close();

        table = "SYSGrpRepAccess";
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM SYSGrpRepAccess WITH (NOLOCK) ",
                          " WHERE [UserGroup] = " + quoted(S.LoginUserGroup), " ORDER BY [AccessLevel] "}));
        // Without a group grant the user's own rows are not consulted: every level stays "N".
        if (q.eof()) {
            q.close();
            return true;
        }
        for (q.first(); !q.eof(); q.next()) setReportAccess(S, q.field("AccessLevel").asInteger(), "Y");
        q.close();

        table = "SYSUserRepAccess";
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM SYSUserRepAccess WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                          " AND [Branch] = " + quoted(S.LoginBranch), " AND [UserCode] = " + quoted(S.ProgramUser),
                          " ORDER BY [AccessLevel] "}));
        // A user row can withdraw as well as grant: AllowAccess 0 turns a level the group had set
        // to "Y" back to "N". Levels without a user row keep the group's answer.
        for (q.first(); !q.eof(); q.next())
            setReportAccess(S, q.field("AccessLevel").asInteger(),
                            q.field("AllowAccess").asInteger() != 0 ? "Y" : "N");
        q.close();
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "800004", std::string("SQL Error on Table: ") + table + "\r" + e.what(), Unit,
                        "acc_Load_RepAccess");
    }
    return true;
}

}  // namespace host
