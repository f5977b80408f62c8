#include "host/writers/SysSvrTrig.h"

#include <vector>

#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TriggerColumns.h"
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

namespace {

// Built on first use: the parts live in another unit, whose statics need not be ready
// before this one's.
const std::vector<TriggerColumn>& columns() {
    static const std::vector<TriggerColumn> columns = trigcol::join(
        {trigcol::keys(), trigcol::texts(), trigcol::stamps(), trigcol::sap(), trigcol::api()});
    return columns;
}

}  // namespace

std::span<const TriggerColumn> svrtrig_Columns() { return columns(); }

std::string svrtrig_BuildInsert(Server& S) {
    const SvrTrigRowFields& r = S.SvrTrigRow;
    // Process stamps, return message, SAP columns and API texts start empty.
    TriggerRowValues row;
    row.Status = "0";
    copyTriggerKeys(row, r);
    row.Text3 = r.Text3;
    row.CreateDate = sfg_GetToday(S, 0);
    row.CreateTime = sfg_GetTimeNow(S);
    row.CreateUser = S.ProgramUser;
    row.CreateMacID = S.MachineID;
    return triggerInsert("SVRTrig", columns(), row);
}

bool svrtrig_Create(Server& S) {
    if (!svrtrig_Validate(S)) return false;
    S.SvrTrigRow.SQL = svrtrig_BuildInsert(S);
    return true;
}

}  // namespace host
