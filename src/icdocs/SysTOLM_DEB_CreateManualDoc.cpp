/*
 * Copies one manual debtor document from head office to the store, driven by the trigger in
 * S.RemoteTrigger. A single RowReplacement carries the rows through both steps: the read fills it,
 * and the write adds them at the store. The trigger becomes "9" only after both steps succeed; a
 * failure returns before that.
 */
#include "icdocs/SysTOLM_DEB_CreateManualDoc.h"

#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/SystemError.h"
#include "icdocs/SysTOLM_DEBManualDoc.h"

namespace icdocs {
namespace {

ManualDocCopy downloadCopy(host::Server& S) {
    const host::TriggerRecord& T = S.RemoteTrigger;
    ManualDocCopy c;
    c.direction = host::Direction::Download;
    // Every type other than "GSMMCR" falls to "DEBMIN", so the caller has to route just the two
    // head-office types here.
    c.targetTxTp = T.TxTp == "GSMMCR" ? "DEBMCR" : "DEBMIN";
    c.headerValues = {{"CO", T.CO},
                      {"Branch", T.Branch},
                      {"TxTp", c.targetTxTp},
                      {"Status", "O"},
                      {"DTODate", host::sfg_GetToday(S, 0)},
                      {"DTOTime", host::sfg_GetTimeNow(S)},
                      {"AuthDate", ""},
                      {"AuthTime", ""},
                      {"AuthUser", ""},
                      {"AuthMacID", ""}};
    // The splits take the same company, branch and type as the header; otherwise they would not
    // share its key at the store.
    c.splitValues = {{"CO", T.CO}, {"Branch", T.Branch}, {"TxTp", c.targetTxTp}};
    c.headerReadError = "SQL Error on Table: DEBDocHdr :-\r";
    c.splitsReadError = "SQL Error on Table: DEBDocSplitGL :-\r";
    c.headerNotFound = "Manual Document NOT FOUND : " + T.TxTp + " - " + T.DocNo;
    c.splitsNotFound = "Manual Document : GL Splits NOT FOUND : " + T.TxTp + " - " + T.DocNo;
    c.writeFailed = "SQL Error Writing Manual Document: " + T.TxTp + " - " + T.DocNo;
    c.lookupFailed = "SQL Error Reading Store : DEBDocHdr\r";
    c.alreadyHeld = "[" + T.TxTp + "] - Manual Document already in the Store : " + T.DocNo;
    return c;
}

}  // namespace

// Only ReadFailed also goes to sfg_SystemError; any other unsuccessful read just returns false.
bool debdoc_Read_SourceData(host::Server& S, host::RowReplacement& replacement) {
    if (replacement.read()) return true;
    // The read's text stays in the row as well: a report the operator has closed says nothing
    // to whoever looks at the queue later.
    if (replacement.result() == host::ReplaceResult::ReadFailed)
        host::sfg_SystemError(S, "999999", replacement.outcome().message, host::QueryLibraryUnit,
                              "debdoc_Read_SourceData");
    return false;
}

bool debdoc_Write_ManualDoc(host::Server& S, host::RowReplacement& replacement) {
    // The settings are built afresh, so the trigger's key fields must not change after the job was
    // made from them.
    return addManualDoc(S, replacement, S.RemoteTrigger, downloadCopy(S));
}

bool debdoc_Create_ManualDoc(host::Server& S) {
    host::RowReplacement replacement(S, manualDocJob(S.RemoteTrigger, downloadCopy(S)));
    // The || stops at a failed read, so the write never runs on unread rows.
    if (!debdoc_Read_SourceData(S, replacement) || !debdoc_Write_ManualDoc(S, replacement)) return false;
    S.RemoteTrigger.Status = "9";
    return true;
}

}  // namespace icdocs
