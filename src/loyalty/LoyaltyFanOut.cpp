/*
 * Builds one INSERT for each store that must hear of an upload, leaving the caller to run them.
 * readActiveStores supplies the list, fanOutRows turns it into statements, and fanOutFailure words
 * the error if the caller's batch fails. Document rows are filled in a local value; the other two
 * forms go through the shared S.SvrTrigRow, which is cleared before each row and again after the
 * last.
 */
#include "loyalty/LoyaltyFanOut.h"

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/SysSvrTrig.h"
#include "host/writers/TriggerColumns.h"
#include "platform/db/Query.h"

namespace loyalty {

bool readActiveStores(host::Server& S, std::vector<LoyaltyStore>& stores, std::string& failure) {
    // Emptied before the read, so stores from an earlier call cannot survive a failed one.
    stores.clear();
    db::Query q;
    const host::ReadStatus read = host::readQuery(
        q, S.gData.Vorlane,
        "SELECT * FROM POSVIPStores WITH (NOLOCK)  WHERE Status = " + host::quoted("A") + " ORDER BY CO, Branch",
        [&](db::Query& rows) {
            for (rows.first(); !rows.eof(); rows.next()) stores.push_back({rows.text("CO"), rows.text("Branch")});
        });
    if (!read) failure = "SQL Error on Table: POSVIPStores :-\r" + read.message;
    return read.ok;
}

const char* fanOutCode(FanOut form) {
    switch (form) {
        case FanOut::Member: return "VIPVMX";
        case FanOut::PointsRedeem: return "VIPVRX";
        case FanOut::Document: return "VIPVDD";
    }
    // Reached only by a value outside the enum. With no default case, the compiler can warn when a
    // new form has no code.
    return "";
}

namespace {

// The document row names 26 columns: the API texts are left to their defaults.
std::string documentRow(host::Server& S, const LoyaltyStore& store) {
    using namespace host::trigcol;
    static const std::vector<host::TriggerColumn> columns = join({keys(), texts(), stamps(), sap()});
    const host::TriggerRecord& T = S.LocalTrigger;
    host::TriggerRowValues row;
    row.Status = "0";
    row.CO = store.CO;
    row.Branch = store.Branch;
    row.TxTp = "VIPVDD";
    // CO and Branch already name the store being told, so the originating company and branch
    // travel in StockCode and LinkCode.
    row.StockCode = T.CO;
    row.LinkCode = T.Branch;
    row.Account = T.Account;
    row.SubAccount = T.SubAccount;
    row.DocNo = T.DocNo;
    row.CreateDate = host::sfg_GetToday(S, 0);
    row.CreateTime = host::sfg_GetTimeNow(S);
    row.CreateUser = S.ProgramUser;
    row.CreateMacID = S.MachineID;
    return host::triggerInsert("SVRTrig", columns, row);
}

}  // namespace

std::vector<std::string> fanOutRows(host::Server& S, FanOut form, const std::vector<LoyaltyStore>& stores) {
    const host::TriggerRecord& T = S.LocalTrigger;
    std::vector<std::string> rows;
    for (const LoyaltyStore& store : stores) {
        // Both parts must match: a trigger from company 01, branch 002 skips that store but still
        // tells company 02, branch 002.
        if (store.CO == T.CO && store.Branch == T.Branch) continue;
        if (form == FanOut::Document) {
            rows.push_back(documentRow(S, store));
            continue;
        }
        host::svrtrig_Clear(S);
        host::SvrTrigRowFields& r = S.SvrTrigRow;
        r.CO = store.CO;
        r.Branch = store.Branch;
        r.TxTp = fanOutCode(form);
        r.Account = T.Account;
        if (form == FanOut::PointsRedeem) {
            r.DocNo = T.DocNo;
            r.StockCode = "POSVRR";
        }
        // A row that svrtrig_Create turns down is left out and the loop goes on, so the result can
        // be shorter than the store list.
        if (host::svrtrig_Create(S)) rows.push_back(r.SQL);
    }
    host::svrtrig_Clear(S);
    return rows;
}

std::string fanOutFailure(host::Server& S, FanOut form) {
    return "[" + S.LocalTrigger.TxTp + "] - Failed to write " + fanOutCode(form) + " triggers: " + S.LastErrorText;
}

}  // namespace loyalty
