/*
 * Fills two in-memory grids of the Server, one of module rights and one of report levels, in
 * layers: each starts from rows that define what exists, then group rows and after them user rows
 * change the values. acc_LoadAllAccess drives this, keeping the company, branch and user in the
 * Server for the reads it makes module by module. Definitions must be in place before grants,
 * because a grant can change a row but not add one. Module definitions come from the common
 * database, the rest from the store database over the one query vLoadQuery1, which is closed after
 * each read.
 */
#include "host/login/SysLoadAccess.h"

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"

namespace host {

namespace {

const char* const Unit = "SysLoadAccess";

// A row without a definition grants nothing: only defined rights are kept.
void setAccess(Server& S, const std::string& modCode, long long accessNo, const std::string& options) {
    Grid& grid = S.AccessGrid;
    // The scan stops at the first row with this module and number, so a pair is expected once in
    // the grid. The options text is stored as read, without a check that it is "Y" or "N".
    for (std::size_t row = 0; row < grid.rowCount(); ++row) {
        if (grid.cell(row, acccol::ModCode) == modCode && grid.integer(row, acccol::AccessNo) == accessNo) {
            grid.setCell(row, acccol::AccessValue, options);
            return;
        }
    }
}

void setReportAccess(Server& S, long long level, const std::string& allowed) {
    Grid& grid = S.ReportAccessGrid;
    // Unlike setAccess this does not stop at a match: each row of the level is changed, and a
    // level the grid lacks changes nothing.
    for (std::size_t row = 0; row < grid.rowCount(); ++row)
        if (grid.integer(row, repcol::AccessLevel) == level) grid.setCell(row, repcol::Allowed, allowed);
}

// A module's rights of one access table, each kept where the grid defines it.
void loadAccess(Server& S, const ReadReport& report, const std::string& modCode, const std::string& sql) {
    auto& q = S.gData.vLoadQuery1;
    // The read's status is not used: after a reported failure the loading goes on with the values
    // the grid already holds.
    readQueryReported(S, report, q, S.gData.Vorlane, sql, [&](db::Query& rights) {
        for (rights.first(); !rights.eof(); rights.next())
            setAccess(S, modCode, rights.field("AccessNo").asInteger(), rights.text("Options"));
    });
    q.close();
}

}  // namespace

// The three Access fields are set before the loop because acc_LoadAccess and acc_LoadGroupAccess
// build their conditions from them. A module that has definitions but is not in the list keeps its
// initial values. The report levels use LoginCO, LoginBranch, LoginUserGroup and ProgramUser
// instead, so these must be set before the call.
void acc_LoadAllAccess(Server& S, const std::string& co, const std::string& branch, const std::string& user) {
    acc_LoadAccessGrid(S);
    S.AccessCO = co;
    S.AccessBranch = branch;
    S.AccessUser = user;
    for (const char* module : {"BUD", "CRD", "STK", "DEB", "POS", "PUR", "REP", "GSM", "UTL", "GLG", "RTN", "TIL", "FIX",
                               "FLT", "SEC", "VPN", "COF", "VIP", "RTB", "SYS", "OCO", "SVM", "WKS", "SER", "IBI", "EMM"})
        acc_LoadAccess(S, module);
    acc_Load_RepAccess(S);
}

bool acc_LoadAccessGrid(Server& S) {
    S.AccessGrid.reset();
    auto& q = S.cData.vcLoadQuery1;
    bool found = false;
    const ReadStatus read = readQueryReported(
        S, tableReadReport("vcSysAccess", "acc_LoadAccessGrid"), q, S.cData.VorlaneCommon,
        batchText({"SELECT * FROM vcSysAccess WITH (NOLOCK) ", " WHERE [Suite] = " + quoted(S.SuiteCode),
                   " ORDER BY [ModCode], [AccessNo]"}),
        [&](db::Query& rights) {
            // Taken before the loop, which leaves the query at its end whether or not there were
            // rows.
            found = !rights.eof();
            // The server's own user codes hold the utilities unless a group or user row says otherwise.
            const bool supportUser = S.ProgramUser == "KORDAN" || S.ProgramUser == "ZODERO";
            for (rights.first(); !rights.eof(); rights.next()) {
                std::string modCode = rights.text("ModCode");
                S.AccessGrid.append({modCode, std::to_string(rights.field("AccessNo").asInteger()),
                                     modCode == "UTL" && supportUser ? "Y" : "N", rights.text("AccessName")});
            }
        });
    q.close();
    return read && found;
}

void acc_LoadAccess(Server& S, const std::string& modCode) {
    // The group goes first because the later write wins: a group "Y" followed by a user "N" for
    // the same number ends as "N".
    acc_LoadGroupAccess(S, modCode);
    loadAccess(S, {"800003", "SQL Error on Table: SYSUserAccess\r", Unit, "acc_LoadAccess"}, modCode,
               batchText({"SELECT [AccessNo], [Options] ", " FROM SYSUserAccess WITH (NOLOCK) ",
                          " WHERE [CO] = " + quoted(S.AccessCO), " AND [Branch] = " + quoted(S.AccessBranch),
                          " AND [UserCode] = " + quoted(S.AccessUser), " AND [ModCode] = " + quoted(modCode),
                          " ORDER BY [AccessNo] "}));
}

bool acc_LoadGroupAccess(Server& S, const std::string& modCode) {
    // There is no branch condition, so a group's rights hold in each branch of the company.
    loadAccess(S, {"800004", "SQL Error on Table: SYSGrpAccess\r", Unit, "acc_LoadGroupAccess"}, modCode,
               batchText({"SELECT [AccessNo], [Options] ", " FROM SYSGrpAccess WITH (NOLOCK) ",
                          " WHERE [CO] = " + quoted(S.AccessCO), " AND [UserGroup] = " + quoted(S.LoginUserGroup),
                          " AND [ModCode] = " + quoted(modCode), " ORDER BY [AccessNo] "}));
    return true;
}

bool acc_Load_RepAccess(Server& S) {
    S.ReportAccessGrid.reset();
    auto& q = S.gData.vLoadQuery1;
    // Each read's failure is reported naming its table, and ends the loading.
    auto load = [&](const std::string& table, const std::string& sql, const TakeRows& take) {
        const ReadStatus read =
            readQueryReported(S, {"800004", "SQL Error on Table: " + table + "\r", Unit, "acc_Load_RepAccess"}, q,
                              S.gData.Vorlane, sql, take);
        q.close();
        return read.ok;
    };
    // Kept apart from the read's status: a table that reads well but is empty also ends the
    // loading here, with an empty grid.
    bool levels = false;
    if (!load("SysRepAccessLevel",
              batchText({"SELECT * FROM SysRepAccessLevel WITH (NOLOCK) ", " ORDER BY [AccessLevel] "}),
              [&](db::Query& rows) {
                  levels = !rows.eof();
                  for (rows.first(); !rows.eof(); rows.next())
                      S.ReportAccessGrid.append(
                          {std::to_string(rows.field("AccessLevel").asInteger()), rows.text("Description"), "N"});
              }) ||
        !levels)
        return true;

    // Without a group grant the user's own rows are not consulted: every level stays "N".
    bool granted = false;
    if (!load("SYSGrpRepAccess",
              batchText({"SELECT * FROM SYSGrpRepAccess WITH (NOLOCK) ",
                         " WHERE [UserGroup] = " + quoted(S.LoginUserGroup), " ORDER BY [AccessLevel] "}),
              [&](db::Query& rows) {
                  granted = !rows.eof();
                  // The row itself is the grant; no allow column is looked at.
                  for (rows.first(); !rows.eof(); rows.next())
                      setReportAccess(S, rows.field("AccessLevel").asInteger(), "Y");
              }) ||
        !granted)
        return true;

    // A user row can take away as well as give. With levels 1, 2 and 3 and a group granting 1 and
    // 2, user rows of 0 for level 2 and 1 for level 3 leave "Y", "N", "Y".
    load("SYSUserRepAccess",
         batchText({"SELECT * FROM SYSUserRepAccess WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                    " AND [Branch] = " + quoted(S.LoginBranch), " AND [UserCode] = " + quoted(S.ProgramUser),
                    " ORDER BY [AccessLevel] "}),
         [&](db::Query& rows) {
             for (rows.first(); !rows.eof(); rows.next())
                 setReportAccess(S, rows.field("AccessLevel").asInteger(),
                                 rows.field("AllowAccess").asInteger() != 0 ? "Y" : "N");
         });
    return true;
}

}  // namespace host
