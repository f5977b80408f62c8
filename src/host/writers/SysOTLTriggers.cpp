#include "host/writers/SysOTLTriggers.h"

#include <vector>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TriggerColumns.h"
#include "platform/os/Format.h"

namespace host {

void otltrig_Clear(Server& S) { S.OTLTrigger = OTLTriggerFields(); }

namespace {

// Reads one column of a list for the till rows. A failed read is reported and, like an
// empty list, left in OTLTrigger.ErrorText for the caller, with no list.
bool readList(Server& S, const std::string& select, const char* column, const char* table, const char* routine,
              const char* noneFound, std::vector<std::string>& list) {
    list.clear();
    db::Query q;
    const ReadStatus read =
        readQueryReported(S, tableReadReport(table, routine), q, S.gData.Vorlane, select, [&](db::Query& rows) {
            for (; !rows.eof(); rows.next()) list.push_back(rows.text(column));
        });
    if (!read) {
        list.clear();
        S.OTLTrigger.ErrorText = std::string("SQL Error on Table: ") + table + " :-" + read.message;
        return false;
    }
    if (list.empty()) {
        S.OTLTrigger.ErrorText = noneFound;
        return false;
    }
    return true;
}

}  // namespace

bool otltrig_Read_Branches(Server& S, std::vector<std::string>& branches) {
    return readList(S,
                    "SELECT Branch, BranchCategory, BranchType \r\n FROM SYSBranch \r\n WHERE CO = " +
                        quoted(S.OTLTrigger.CO) + "\r\n AND BranchCategory <> " + quoted("H") + "\r\n ORDER BY Branch",
                    "Branch", "SYSBranch", "otltrig_Read_Branches", "NO Branch Records FOUND", branches);
}

bool otltrig_Read_Offline_Tills(Server& S, const std::string& branch, std::vector<std::string>& tills) {
    return readList(S,
                    "SELECT TillNo FROM POSTillMaster\r\n WHERE CO = " + quoted(S.OTLTrigger.CO) +
                        "\r\n AND Branch = " + quoted(branch) + "\r\n AND OfflineTill = " + quoted("Y") +
                        "\r\n ORDER BY TillNo ",
                    "TillNo", "POSTillMaster", "otltrig_Read_Offline_Tills", "NO Offline TILLS FOUND ", tills);
}

namespace {

// Built on first use: the parts live in another unit, whose statics need not be ready
// before this one's.
const std::vector<TriggerColumn>& tillColumns() {
    static const std::vector<TriggerColumn> columns = trigcol::join(
        {trigcol::keys(), trigcol::tillNo(), trigcol::texts(), trigcol::stamps(), trigcol::sap(),
         trigcol::retryCnt()});
    return columns;
}

// One till's row; the till number stands in TillNo and, for the tills' own reading, in Text3.
// Process stamps, return message and SAP columns start empty.
std::string tillInsert(Server& S, const std::string& branch, const std::string& till, const std::string& date,
                       const std::string& time) {
    const OTLTriggerFields& t = S.OTLTrigger;
    TriggerRowValues row;
    row.Status = "0";
    copyTriggerKeys(row, t);
    row.Branch = branch;
    row.TillNo = till;
    row.Text3 = till;
    row.CreateDate = date;
    row.CreateTime = time;
    row.CreateUser = S.ProgramUser;
    row.CreateMacID = S.MachineID;
    row.RetryCnt = static_cast<int>(t.RetryCnt);
    return triggerInsert("SVRTrig", tillColumns(), row);
}

}  // namespace

bool otltrig_Write_SVRTrig(Server& S, const std::string& branch, const std::vector<std::string>& tills) {
    // The handlers raise the till rows after their own batch has run, but a caller that
    // still holds statements in batch 1 must get them back untouched: the till rows run as
    // a batch of their own.
    std::vector<std::string> pending;
    pending.swap(S.SQLBatch);
    struct Restore {
        std::vector<std::string>& batch;
        std::vector<std::string>& pending;
        ~Restore() { batch.swap(pending); }
    } restore{S.SQLBatch, pending};

    try {
        std::string date = sfg_GetToday(S, 0);
        std::string time = sfg_GetTimeNow(S);
        for (const std::string& till : tills) sfg_AddSQL(S, tillInsert(S, branch, till, date, time));
    } catch (const std::exception& e) {
        S.OTLTrigger.ErrorText = e.what();
        return false;
    }
    return S.gData.vlx_ExecSQL(1);
}

bool otltrig_Create_Triggers(Server& S) {
    OTLTriggerFields& t = S.OTLTrigger;
    std::string error;
    if (os::trim(t.CO).empty())
        error = "Company Code is Blank";
    else if (t.AllBranches == "N" && os::trim(t.Branch).empty())
        error = "Branch Code is Blank";
    else if (os::trim(t.TxTp).empty())
        error = "Transaction Type is Blank";
    else if (os::trim(t.SubAccount).empty())
        error = "Sub-Account Transaction Action CANNOT be Blank";
    if (!error.empty()) {
        t.ErrorText = error;
        S.LastErrorText = error;
        return false;
    }

    std::vector<std::string> branches;
    if (t.AllBranches == "Y") {
        if (!otltrig_Read_Branches(S, branches)) return true;
    } else {
        branches.push_back(t.Branch);
    }
    std::vector<std::string> tills;
    for (const std::string& branch : branches)
        if (otltrig_Read_Offline_Tills(S, branch, tills)) otltrig_Write_SVRTrig(S, branch, tills);
    return true;
}

}  // namespace host
