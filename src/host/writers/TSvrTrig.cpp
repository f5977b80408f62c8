/*
 * Builds trigger row INSERTs for the SvrTrig table, either one for zBranch or one for each
 * qualifying branch read from SYSBranch. GenerateSQL validates the fields, fills blank creation
 * stamps from the server clock, and calls insertFor for each row; insertFor copies the fields into
 * a TriggerRowValues and hands it to triggerInsert with this writer's column list. Prepare has to
 * come first: a fresh object has an empty zAllBranches, which GenerateSQL treats as all-branches
 * mode.
 */
#include "host/writers/TSvrTrig.h"

#include <vector>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TriggerColumns.h"
#include "platform/os/Format.h"

namespace host {

TSvrTrig::TSvrTrig(Server& server, db::Connection& xDatabase) : zDatabase(xDatabase), S(server) {}

void TSvrTrig::Prepare() {
    zStatus = "0";
    zAllBranches = "N";
    zPriority = 9;
    zRetryCnt = 0;
    zFoundRecID = 0;
    // The reference members rule out assigning a fresh object, so the texts are cleared through
    // this list. A text field added to the class must be added here as well, or its value carries
    // over into the next row.
    for (std::string* text :
         {&zExcludeBranch, &zReturnSQL,   &zCO,           &zBranch,     &zTxTp,       &zStockCode,   &zLinkCode,
          &zDescription1,  &zPriceCode,   &zAccount,      &zSubAccount, &zTillNo,     &zDocNo,       &zText1,
          &zText2,         &zText3,       &zCreateDate,   &zCreateTime, &zCreateUser, &zCreateMacID, &zProcessDate,
          &zProcessTime,   &zProcessUser, &zProcessMacID, &zReturnMsg,  &zAPIRequest, &zAPIResponse})
        text->clear();
}

namespace {

// Built on first use: the parts live in another unit, whose statics need not be ready
// before this one's.
const std::vector<TriggerColumn>& columns() {
    // The order of the parts is the column order of the INSERT: 11 + 1 + 3 + 9 + 1 + 2 = 27
    // columns. The SAP part is not joined in, so this statement never names those columns.
    static const std::vector<TriggerColumn> columns = trigcol::join(
        {trigcol::keys(), trigcol::tillNo(), trigcol::texts(), trigcol::stamps(), trigcol::retryCnt(),
         trigcol::api()});
    return columns;
}

}  // namespace

// The branch comes in as a parameter so that all-branches mode can build each row without changing
// zBranch. Every column joined in above needs its field copied here; one left out would be written
// with its empty default.
std::string TSvrTrig::insertFor(const std::string& branch) const {
    TriggerRowValues row;
    row.Status = zStatus;
    row.CO = zCO;
    row.Branch = branch;
    row.TxTp = zTxTp;
    row.StockCode = zStockCode;
    row.LinkCode = zLinkCode;
    row.Description1 = zDescription1;
    row.PriceCode = zPriceCode;
    row.Account = zAccount;
    row.SubAccount = zSubAccount;
    row.DocNo = zDocNo;
    row.TillNo = zTillNo;
    row.Text1 = zText1;
    row.Text2 = zText2;
    row.Text3 = zText3;
    row.CreateDate = zCreateDate;
    row.CreateTime = zCreateTime;
    row.CreateUser = zCreateUser;
    row.CreateMacID = zCreateMacID;
    row.ProcessDate = zProcessDate;
    row.ProcessTime = zProcessTime;
    row.ProcessUser = zProcessUser;
    row.ProcessMacID = zProcessMacID;
    row.ReturnMsg = zReturnMsg;
    row.RetryCnt = zRetryCnt;
    row.APIRequest = zAPIRequest;
    row.APIResponse = zAPIResponse;
    return triggerInsert("SvrTrig", columns(), row);
}

std::string TSvrTrig::GenerateSQL() {
    clearError();
    zReturnSQL.clear();
    // Every check runs, so the caller hears of the last field missing, not the first.
    if (os::trim(zCO).empty()) note("1", "Company Code is Blank");
    // In all-branches mode a blank zBranch is no error, because the branches come from the query.
    if (zAllBranches == "N") {
        if (os::trim(zBranch).empty()) note("2", "Branch Code is Blank");
        zExcludeBranch.clear();
    }
    if (os::trim(zTxTp).empty()) note("3", "Transaction Type is Blank");
    // One clock reading serves both date and time, so the pair cannot straddle midnight. The
    // defaults are stored in the fields, even if a check has failed, and a second GenerateSQL
    // without Prepare reuses them.
    os::LocalDateTime now = S.clock().now();
    if (os::trim(zCreateDate).empty()) zCreateDate = os::formatDate(now);
    if (os::trim(zCreateTime).empty()) zCreateTime = os::formatTime(now);
    if (os::trim(zCreateUser).empty()) zCreateUser = "RAZUVAV";
    if (os::trim(zCreateMacID).empty()) zCreateMacID = "00-00-00-00";
    if (failed()) return failure();

    if (zAllBranches == "N") {
        zReturnSQL = insertFor(zBranch);
        return "0";
    }

    std::string statements;
    // Branches whose category is NULL are left out too, since <> is not true for NULL.
    const ReadStatus read = readQuery(zQryBranch, zDatabase,
                                      "SELECT [Branch] FROM SYSBranch WITH (NOLOCK) \r\n WHERE [CO] = " + quoted(zCO) +
                                          "\r\n   AND [TradingBranch] = " + quoted("Y") +
                                          "\r\n   AND [BranchCategory] <> " + quoted("H") + "\r\n ORDER BY [Branch]",
                                      [&](db::Query& branches) {
                                          std::string exclude = os::trim(zExcludeBranch);
                                          for (branches.first(); !branches.eof(); branches.next()) {
                                              std::string branch = branches.text("Branch");
                                              // A blank zExcludeBranch excludes nothing. With
                                              // branches 01, 02 and 03 and 02 excluded, two
                                              // INSERTs result, each followed by " ;".
                                              if (!exclude.empty() && branch == exclude) continue;
                                              statements += insertFor(branch) + " ;";
                                          }
                                      });
    zQryBranch.close();
    // Rows collected before a failed read are dropped with the local string, so a partial branch
    // list never reaches zReturnSQL. A read that finds no branch returns "0" with an empty
    // statement.
    if (!read) return fail("9", "SQL Error on Table: SYSBranch:-\r" + read.message);
    zReturnSQL = std::move(statements);
    return "0";
}

}  // namespace host
