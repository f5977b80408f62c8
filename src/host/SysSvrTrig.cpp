/*
 * Builds the text of one SVRTrig insert from S.SvrTrigRow and leaves it in that record's SQL
 * field; nothing is executed here. The caller clears and fills the record, then asks for the
 * statement, which is built only once company, branch and transaction type are known to be
 * non-blank.
 */
#include "host/SysSvrTrig.h"

#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/Utilities.h"
#include "platform/os/Format.h"

namespace host {

void svrtrig_Clear(Server& S) { S.SvrTrigRow = SvrTrigRowFields(); }

bool svrtrig_Validate(Server& S) {
    SvrTrigRowFields& r = S.SvrTrigRow;
    if (os::trim(r.CO).empty()) {
        r.ErrorText = "Company Code is Blank";
        return false;
    }
    if (os::trim(r.Branch).empty()) {
        r.ErrorText = "Branch Code is Blank";
        return false;
    }
    if (os::trim(r.TxTp).empty()) {
        r.ErrorText = "Transaction Type is Blank";
        return false;
    }
    return true;
}

// Order matters: the status, 13 fields, 4 creation stamps and 10 empty strings give 28 values for
// the 28 columns named below. TillNo and RetryCnt are not named, so the table decides what they
// hold.
std::string svrtrig_BuildInsert(Server& S) {
    const SvrTrigRowFields& r = S.SvrTrigRow;
    std::string values = quoted("0");
    for (const std::string* field : {&r.CO, &r.Branch, &r.TxTp, &r.StockCode, &r.LinkCode, &r.Description1,
                                     &r.PriceCode, &r.Account, &r.SubAccount, &r.DocNo, &r.Text1, &r.Text2, &r.Text3})
        values += ',' + quoted(*field);
    values += ',' + quoted(sfg_GetToday(S, 0));
    values += ',' + quoted(sfg_GetTimeNow(S));
    values += ',' + quoted(S.ProgramUser);
    values += ',' + quoted(S.MachineID);
    // Process stamps, return message, SAP columns and API texts start empty.
    for (int i = 0; i < 10; ++i) values += ",''";
    return std::string("INSERT INTO SVRTrig ( ") +
           "[Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], [Description1], [PriceCode], " +
           "[Account], [SubAccount], [DocNo], [Text1], [Text2], [Text3], [CreateDate], [CreateTime], " +
           "[CreateUser], [CreateMacID], [ProcessDate], [ProcessTime], [ProcessUser], [ProcessMacID], " +
           "[ReturnMsg], [SAPRetnCode], [SAPRetnMsg], [SAPKey], [APIRequest], [APIResponse]" + " ) VALUES ( " + values +
           ")";
}

bool svrtrig_Create(Server& S) {
    // On failure SQL is left untouched, so only a true result says that it belongs to the current
    // fields.
    if (!svrtrig_Validate(S)) return false;
    S.SvrTrigRow.SQL = svrtrig_BuildInsert(S);
    return true;
}

}  // namespace host
