#include "loyalty/LoyaltyFanOut.h"

#include <exception>

#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SysSvrTrig.h"
#include "host/SystemError.h"
#include "host/Utilities.h"
#include "platform/db/Query.h"

namespace loyalty {

bool readActiveStores(host::Server& S, const std::string& routine, std::vector<LoyaltyStore>& stores) {
    stores.clear();
    db::Query q;
    try {
        q.open(S.gData.Vorlane.get(),
               "SELECT * FROM POSVIPStores WITH (NOLOCK)  WHERE Status = " + host::quoted("A") + " ORDER BY CO, Branch");
        for (q.first(); !q.eof(); q.next()) stores.push_back({q.text("CO"), q.text("Branch")});
        return true;
    } catch (const std::exception& e) {
        std::string message = std::string("SQL Error on Table: POSVIPStores :-\r") + e.what();
        host::sfg_SystemError(S, "999999", message, host::QueryLibraryUnit, routine);
        // A store list that cannot be read tells no store; the row says why.
        S.LocalTrigger.ReturnMsg = message;
        return false;
    }
}

const char* fanOutCode(FanOut form) {
    switch (form) {
        case FanOut::Member: return "VIPVMX";
        case FanOut::PointsRedeem: return "VIPVRX";
        case FanOut::Document: return "VIPVDD";
    }
    return "";
}

namespace {

// The document row names 26 columns: the API texts are left to their defaults.
std::string documentRow(host::Server& S, const LoyaltyStore& store) {
    using host::quoted;
    const host::TriggerRecord& T = S.LocalTrigger;
    std::string values;
    for (const std::string& v :
         {std::string("0"), store.CO, store.Branch, std::string("VIPVDD"), T.CO, T.Branch, std::string(),
          std::string(), T.Account, T.SubAccount, T.DocNo, std::string(), std::string(), std::string(),
          host::sfg_GetToday(S, 0), host::sfg_GetTimeNow(S), S.ProgramUser, S.MachineID, std::string(),
          std::string(), std::string(), std::string(), std::string(), std::string(), std::string(), std::string()})
        values += (values.empty() ? "" : ",") + quoted(v);
    return "INSERT INTO SVRTrig ( [Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], [Description1], "
           "[PriceCode], [Account], [SubAccount], [DocNo], [Text1], [Text2], [Text3], [CreateDate], [CreateTime], "
           "[CreateUser], [CreateMacID], [ProcessDate], [ProcessTime], [ProcessUser], [ProcessMacID], [ReturnMsg], "
           "[SAPRetnCode], [SAPRetnMsg], [SAPKey] ) VALUES ( " +
           values + ")";
}

}  // namespace

std::vector<std::string> fanOutRows(host::Server& S, FanOut form, const std::vector<LoyaltyStore>& stores) {
    const host::TriggerRecord& T = S.LocalTrigger;
    std::vector<std::string> rows;
    for (const LoyaltyStore& store : stores) {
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
        if (host::svrtrig_Create(S)) rows.push_back(r.SQL);
    }
    host::svrtrig_Clear(S);
    return rows;
}

std::string fanOutFailure(host::Server& S, FanOut form) {
    return "[" + S.LocalTrigger.TxTp + "] - Failed to write " + fanOutCode(form) + " triggers: " + S.LastErrorText;
}

}  // namespace loyalty
