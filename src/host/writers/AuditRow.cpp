/*
 * Renders the shared audit row as an INSERT and queues it in batch 1; fields keep their values
 * until svr_ClearAudit, so one not set again goes into the next statement too.
 */
#include "host/writers/AuditRow.h"

#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TSysAudit.h"

namespace host {

void svr_ClearAudit(Server& S) { S.AuditRow = AuditRowFields(); }

std::string svr_AuditSQL(Server& S) {
    const AuditRowFields& a = S.AuditRow;
    TSysAudit row;
    // Read at the moment of the call, so RemoteTrigger must still hold the trigger being handled.
    row.zCO = S.RemoteTrigger.CO;
    row.zBranch = S.RemoteTrigger.Branch;
    row.zMODCode = a.ModCode;
    row.zFormCode = a.FormCode;
    row.zAccount = a.Account;
    row.zStockCode = a.StockCode;
    row.zLinkCode = a.LinkCode;
    row.zDescription1 = a.Description1;
    row.zFieldName = a.FieldName;
    row.zFieldDesc = a.FieldDesc;
    row.zOldText = a.OldText;
    row.zNewText = a.NewText;
    row.zOldValue = a.OldValue;
    row.zNewValue = a.NewValue;
    row.zDTODate = a.DTODate;
    row.zDTOTime = a.DTOTime;
    row.zDTOUser = a.DTOUser;
    row.zDTOMacID = a.DTOMacID;
    return row.insertSQL("SysAudit");
}

void svr_AddAuditSQL(Server& S) { sfg_AddSQL(S, svr_AuditSQL(S)); }

}  // namespace host
