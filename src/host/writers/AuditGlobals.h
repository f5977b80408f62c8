#pragma once
#include <string>

namespace host {

// The single audit row the download handlers fill between svr_ClearAudit and
// svr_AddAuditSQL. It has no company or branch: those come from the head-office trigger.
struct AuditRowFields {
    std::string ModCode, Account, FormCode, StockCode, LinkCode, Description1, FieldName, FieldDesc, OldText, NewText,
        DTODate, DTOTime, DTOUser, DTOMacID;
    double OldValue = 0;
    double NewValue = 0;
};

// The trigger row of the SysSvrTrig routines, with the failed check's message and the
// built statement.
struct SvrTrigRowFields {
    std::string CO, Branch, TxTp, StockCode, LinkCode, Description1, PriceCode, Account, SubAccount, DocNo, Text1,
        Text2, Text3;
    std::string ErrorText;
    std::string SQL;
};

// The offline-till trigger: what the tills of a branch must do (SubAccount) and its keys.
struct OTLTriggerFields {
    std::string CO, Branch;
    std::string TxTp = "OTLSVR";
    std::string StockCode, LinkCode, Description1, PriceCode, Account, SubAccount, DocNo, Text1, Text2;
    std::string AllBranches = "N";
    long long RetryCnt = 0;
    std::string ErrorText;
};

// Globals of the record writers.
struct AuditGlobals {
    AuditRowFields AuditRow;
    SvrTrigRowFields SvrTrigRow;
    OTLTriggerFields OTLTrigger;
};

}  // namespace host
