#pragma once
// The values of one SVRTrig row as the trigger writers build it. Each writer states its own
// column table (which columns its INSERT names, in which order, from which value), so that
// the column list and the value list of a statement come from one place and cannot drift
// apart by a column; the writers differ in the columns they name (the till number, the retry
// count, the API texts, the SAP columns), never in how a value is written.
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "host/writers/RecordColumns.h"

namespace host {

struct TriggerRowValues {
    std::string Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, PriceCode, Account, SubAccount, DocNo,
        TillNo, Text1, Text2, Text3, CreateDate, CreateTime, CreateUser, CreateMacID, ProcessDate, ProcessTime,
        ProcessUser, ProcessMacID, ReturnMsg, SAPRetnCode, SAPRetnMsg, SAPKey, APIRequest, APIResponse;
    int RetryCnt = 0;
};

using TriggerColumn = RecordColumn<TriggerRowValues>;

// The parts the writers' column tables are made of, each in the order every writer names it.
namespace trigcol {
// Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, PriceCode, Account, SubAccount, DocNo.
std::span<const TriggerColumn> keys();
// Text1, Text2, Text3.
std::span<const TriggerColumn> texts();
// CreateDate to CreateMacID, ProcessDate to ProcessMacID, ReturnMsg.
std::span<const TriggerColumn> stamps();
// SAPRetnCode, SAPRetnMsg, SAPKey.
std::span<const TriggerColumn> sap();
// APIRequest, APIResponse.
std::span<const TriggerColumn> api();
std::span<const TriggerColumn> tillNo();
std::span<const TriggerColumn> retryCnt();
// A writer's column table: the parts in the order its INSERT names them.
std::vector<TriggerColumn> join(std::initializer_list<std::span<const TriggerColumn>> parts);
}  // namespace trigcol

// The first twelve texts of a trigger (company to Text2) from fields of the same names.
template <class Fields>
void copyTriggerKeys(TriggerRowValues& row, const Fields& f) {
    row.CO = f.CO;
    row.Branch = f.Branch;
    row.TxTp = f.TxTp;
    row.StockCode = f.StockCode;
    row.LinkCode = f.LinkCode;
    row.Description1 = f.Description1;
    row.PriceCode = f.PriceCode;
    row.Account = f.Account;
    row.SubAccount = f.SubAccount;
    row.DocNo = f.DocNo;
    row.Text1 = f.Text1;
    row.Text2 = f.Text2;
}

// "INSERT INTO <table> ( [..], .. ) VALUES ( '..',.. )" of the row over a writer's columns.
std::string triggerInsert(const char* table, std::span<const TriggerColumn> columns, const TriggerRowValues& row);

}  // namespace host
