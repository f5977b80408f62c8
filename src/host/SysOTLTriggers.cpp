/*
 * Turns the fields held in S.OTLTrigger into one SVRTrig row per offline till. The entry point
 * checks the required fields, settles the branch list, then reads the offline tills branch by
 * branch and inserts each branch's rows as a batch. Callers clear and fill S.OTLTrigger
 * beforehand; failed checks and reads leave their text in its ErrorText.
 */
#include "host/SysOTLTriggers.h"

#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SystemError.h"
#include "host/Utilities.h"
#include "platform/os/Format.h"

namespace host {

void otltrig_Clear(Server& S) { S.OTLTrigger = OTLTriggerFields(); }

// Gives false both for a failed read and for an empty result; only ErrorText tells the two apart.
bool otltrig_Read_Branches(Server& S, std::vector<std::string>& branches) {
    branches.clear();
    try {
        db::Query q;
        q.open(S.gData.Vorlane.get(), "SELECT Branch, BranchCategory, BranchType \r\n FROM SYSBranch \r\n WHERE CO = " +
                                          quoted(S.OTLTrigger.CO) + "\r\n AND BranchCategory <> " + quoted("H") +
                                          "\r\n ORDER BY Branch");
        for (; !q.eof(); q.next()) branches.push_back(q.text("Branch"));
    } catch (const std::exception& e) {
        // Rows fetched before the failure are dropped, so a caller does not get a partial branch
        // list.
        branches.clear();
        sfg_SystemError(S, "999999", std::string("SQL Error on Table: SYSBranch :-\r") + e.what(), QueryLibraryUnit,
                        "otltrig_Read_Branches");
        S.OTLTrigger.ErrorText = std::string("SQL Error on Table: SYSBranch :-") + e.what();
        return false;
    }
    if (branches.empty()) {
        S.OTLTrigger.ErrorText = "NO Branch Records FOUND";
        return false;
    }
    return true;
}

bool otltrig_Read_Offline_Tills(Server& S, const std::string& branch, std::vector<std::string>& tills) {
    // The caller passes the same vector for each branch, so tills of the previous branch must go
    // before anything is read.
    tills.clear();
    try {
        db::Query q;
        q.open(S.gData.Vorlane.get(), "SELECT TillNo FROM POSTillMaster\r\n WHERE CO = " + quoted(S.OTLTrigger.CO) +
                                          "\r\n AND Branch = " + quoted(branch) +
                                          "\r\n AND OfflineTill = " + quoted("Y") + "\r\n ORDER BY TillNo ");
        for (; !q.eof(); q.next()) tills.push_back(q.text("TillNo"));
    } catch (const std::exception& e) {
        tills.clear();
        sfg_SystemError(S, "999999", std::string("SQL Error on Table: POSTillMaster :-\r") + e.what(), QueryLibraryUnit,
                        "otltrig_Read_Offline_Tills");
        S.OTLTrigger.ErrorText = std::string("SQL Error on Table: POSTillMaster :-") + e.what();
        return false;
    }
    if (tills.empty()) {
        S.OTLTrigger.ErrorText = "NO Offline TILLS FOUND ";
        return false;
    }
    return true;
}

namespace {

// Values are matched to columns by position alone: the status "0", 18 listed fields, 8 empty
// strings and the retry count make 28, the number of columns named below. Adding or moving a
// column means changing both lists together. The till number appears twice because it fills both
// TillNo and Text3.
std::string tillInsert(Server& S, const std::string& branch, const std::string& till, const std::string& date,
                       const std::string& time) {
    const OTLTriggerFields& t = S.OTLTrigger;
    std::string values = quoted("0");
    for (const std::string* field : std::initializer_list<const std::string*>{
             &t.CO, &branch, &t.TxTp, &t.StockCode, &t.LinkCode, &t.Description1, &t.PriceCode, &t.Account,
             &t.SubAccount, &t.DocNo, &till, &t.Text1, &t.Text2, &till, &date, &time, &S.ProgramUser, &S.MachineID})
        values += ',' + quoted(*field);
    // Process stamps, return message and SAP columns start empty.
    for (int i = 0; i < 8; ++i) values += ",''";
    values += ',' + quotedInteger(t.RetryCnt);
    return std::string("INSERT INTO SVRTrig ( ") +
           "[Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], [Description1], [PriceCode],  " +
           "[Account], [SubAccount], [DocNo], [TillNo], [Text1], [Text2], [Text3], " +
           "[CreateDate], [CreateTime], [CreateUser], [CreateMacID], " +
           "[ProcessDate], [ProcessTime], [ProcessUser], [ProcessMacID],  " +
           "[ReturnMsg], [SAPRetnCode], [SAPRetnMsg], [SAPKey], [RetryCnt] " + " ) VALUES ( " + values + ")";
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
        // Runs on each way out of the function, including the early return after an exception. The
        // swap hands the caller's statements back, and whatever is left of the till batch is
        // destroyed with the local vector.
        ~Restore() { batch.swap(pending); }
    } restore{S.SQLBatch, pending};

    try {
        // Date and time are taken once, so the rows of one call share the same creation stamp.
        std::string date = sfg_GetToday(S, 0);
        std::string time = sfg_GetTimeNow(S);
        for (const std::string& till : tills) sfg_AddSQL(S, tillInsert(S, branch, till, date, time));
    } catch (const std::exception& e) {
        S.OTLTrigger.ErrorText = e.what();
        return false;
    }
    // The batch runs before the destructor of restore swaps the vectors, so it is the till rows
    // that are executed and not the caller's statements.
    return S.gData.vlx_ExecSQL(1);
}

// A false result means that a required field was blank and nothing was read or written. Later
// outcomes, such as no branches found, still return true.
bool otltrig_Create_Triggers(Server& S) {
    OTLTriggerFields& t = S.OTLTrigger;
    std::string error;
    // The first blank field decides the message. Trimming serves only the test; the rows receive
    // the fields as they were given.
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
    // A branch without offline tills is passed over and does not stop the rest: if branch 01 has
    // none and 02 has two, two inserts are still batched for 02.
    for (const std::string& branch : branches)
        if (otltrig_Read_Offline_Tills(S, branch, tills)) otltrig_Write_SVRTrig(S, branch, tills);
    return true;
}

}  // namespace host
