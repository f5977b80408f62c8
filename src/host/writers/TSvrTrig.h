#pragma once
#include <string>

#include "host/writers/RecordWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace host {

struct Server;

// Builds the INSERT of one pending trigger row (Status "0"), or of one row per trading
// branch of a company. It never runs the statement: the caller adds it to a batch and runs
// it on the connection of the queue that must receive the rows. The branch list is read
// on the connection given here.
class TSvrTrig : public RecordWriter {
public:
    TSvrTrig(Server& S, db::Connection& xDatabase);

    // Starts a new row: Status "0", AllBranches "N", Priority 9, RetryCnt 0, every other
    // text (ExcludeBranch and the statement included) empty.
    void Prepare();

    // "0" with the statement in zReturnSQL, or the code, " - " and the message of the last
    // failing check ("9" when the branch list cannot be read), with zReturnSQL empty. Blank
    // creation stamps are filled: local date and time, "RAZUVAV", "00-00-00-00".
    std::string GenerateSQL();

    db::Connection& zDatabase;
    db::Query zQryBranch;
    int zFoundRecID = 0;
    std::string zAllBranches;    // "N": one row for zBranch; anything else: every trading branch
    std::string zExcludeBranch;  // all-branches mode: the branch that gets no row
    std::string zStatus;
    std::string zCO, zBranch, zTxTp, zStockCode, zLinkCode, zDescription1, zPriceCode, zAccount, zSubAccount, zTillNo,
        zDocNo, zText1, zText2, zText3, zCreateDate, zCreateTime, zCreateUser, zCreateMacID, zProcessDate, zProcessTime,
        zProcessUser, zProcessMacID, zReturnMsg, zAPIRequest, zAPIResponse;
    int zPriority = 0;  // kept for the callers; no column receives it
    int zRetryCnt = 0;

private:
    std::string insertFor(const std::string& branch) const;
    Server& S;
};

}  // namespace host
