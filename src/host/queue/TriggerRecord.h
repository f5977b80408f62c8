#pragma once
#include <string>

namespace host {

// The row being dispatched, as every handler reads it (RemoteTrigger, LocalTrigger).
struct TriggerRecord {
    long long RecID = 0;
    std::string Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, PriceCode, Account,
        SubAccount, DocNo, Text1, Text2, Text3, APIRequest, APIResponse, ReturnMsg;
};

}  // namespace host
