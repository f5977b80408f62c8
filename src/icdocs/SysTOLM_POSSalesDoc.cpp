/*
 * Carries one document from the store database to head office and, where the debtor belongs to the
 * same group, queues a trigger for the buying side. stolm_possale_Upload_SalesDoc first loads
 * header, lines and serials onto vQuery1, vQuery2 and vQuery3, then asks head office whether it
 * holds the document. If not, the write steps turn those open queries into one SQL batch, which is
 * run before the inter-company step; otherwise that step runs alone. The steps share the queries,
 * the batch and LocalTrigger on the Server, so the read has to come first.
 */
#include "icdocs/SysTOLM_POSSalesDoc.h"

#include <exception>
#include <string>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TDocDetails.h"
#include "host/writers/TDocHeader.h"
#include "host/writers/TDocSerials.h"
#include "icdocs/InterCompanyPartner.h"
#include "icdocs/InterCompanyTrigger.h"
#include "icdocs/RecordFromRow.h"
#include "icdocs/RowFailure.h"
#include "platform/os/Format.h"

namespace icdocs {

using host::quoted;
using host::Server;

namespace {

// The store queries of the document stay readable for the steps and are closed on every way
// out of the handler.
struct CloseSourceQueries {
    Server& S;
    ~CloseSourceQueries() {
        S.gData.vQuery1.close();
        S.gData.vQuery2.close();
        // This query and the two after it may already have been closed by the step that used them,
        // so the guard relies on a repeated close being harmless.
        S.gData.vQuery3.close();
        S.gData.vLoadQuery1.close();
        S.gData.remLoadQuery1.close();
    }
};

// The five lines that name one document by the branch that raised it.
std::vector<std::string> documentKey(const host::TriggerRecord& T) {
    // The store's header read and the head-office check both use this key, so a change here alters
    // what is sent and what counts as already there.
    return {" WHERE [CO] = " + quoted(T.CO), "   AND [SourceBranch] = " + quoted(T.Branch),
            "   AND [Account] = " + quoted(T.Account), "   AND [TxTp] = " + quoted(T.TxTp),
            "   AND [DocNo] = " + quoted(T.DocNo)};
}

// The order of the pieces is the order of the SQL text, so the SELECT goes in head and an ORDER BY
// has to be the last piece of more.
std::string withLines(std::vector<std::string> head, const std::vector<std::string>& more) {
    head.insert(head.end(), more.begin(), more.end());
    return host::batchText(head);
}

// One store read of the document; a failure leaves its text in ReturnMsg and the log.
bool readPart(Server& S, db::Query& q, const std::string& sql, const std::string& message, const std::string& logLine) {
    const host::ReadStatus read = host::readQuery(q, S.gData.Vorlane, sql);
    if (read) return true;
    S.LocalTrigger.ReturnMsg = message + read.message;
    host::svr_WriteLog(S, logLine + "\r" + read.message);
    return false;
}

}  // namespace

// Only the header has to exist: a document with no line or serial rows still passes. On success
// the three queries stay open, because the write steps read from them directly.
bool stolm_possale_Read_SourceDoc(Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    auto& g = S.gData;
    if (!readPart(S, g.vQuery1, withLines({"SELECT * FROM DOCHeader WITH (NOLOCK) "}, documentKey(T)),
                  "SQL Error Reading DOCHEADER : ", "SQL Error Reading DOCHEADER"))
        return false;
    // Tested before the next two reads, which take their Branch from this row.
    if (g.vQuery1.eof()) {
        T.ReturnMsg = "[110004] Source DocHeader NOT FOUND : [" + T.CO + "/" + T.Branch + "] [" + T.Account + "] [" +
                      T.TxTp + "] [" + T.DocNo + "]";
        return false;
    }
    // Lines and serials are stored under the header's own branch, which a share branch may
    // make another than the one that raised the document.
    std::vector<std::string> where = {" WHERE [CO] = " + quoted(T.CO),
                                      "   AND [Branch] = " + quoted(g.vQuery1.text("Branch")),
                                      "   AND [TxTp] = " + quoted(T.TxTp), "   AND [DocNo] = " + quoted(T.DocNo),
                                      " ORDER BY [LineNo]"};
    // The && stops at the first failed read, so ReturnMsg keeps the text of that failure.
    return readPart(S, g.vQuery2, withLines({"SELECT * FROM DOCDetails WITH (NOLOCK) "}, where),
                    "SQL Error Reading DOCDETAILS: ", "Error Reading DOCDetails") &&
           readPart(S, g.vQuery3, withLines({"SELECT * FROM DOCSerials WITH (NOLOCK) "}, where),
                    "SQL Error Reading DOCSerials: ", "Error Reading DOCSerials");
}

// True when head office must still be given the document; `failed` tells a read that broke.
bool stolm_possale_Check_Uploaded(Server& S, bool& failed) {
    host::TriggerRecord& T = S.LocalTrigger;
    auto& q = S.gData.remLoadQuery1;
    failed = !readHeadOfficeReported(
        S, T, q,
        withLines({"SELECT [RecID], [TranDate], [SourceBranch]", "  FROM DOCHeader WITH (NOLOCK)"}, documentKey(T)),
        "SQL Error reading Remote DOCHEADER", "SQL Error Reading Remote DOCHEADER\r");
    // False stands both for a broken read and for a document already at head office, so the caller
    // has to look at failed before it uses the result.
    if (failed) return false;
    // Taken before the close, since the query can't be asked about its rows afterwards.
    const bool missing = q.eof();
    q.close();
    return missing;
}

// GenerateSQL answers "0" for success and an error text otherwise, and only a success adds the
// statement to the batch. Nothing is run here; Write_RemoteDoc does that once the three parts are
// built.
bool stolm_possale_Write_Header(Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    host::TDocHeader header(S.gData.Vorlane.get());
    header.Prepare();
    header.zDocTable = "DOC";
    header.zCheckDups = "N";
    // Head office stamps its own server columns when it takes the document on.
    RecordFromRow<host::DocHeaderFields>(host::TDocHeader::columns(), {"ServerStatus", "ServerDate", "ServerTime"})
        .fill(header, S.gData.vQuery1);
    std::string result = header.GenerateSQL();
    if (result == "0") host::sfg_AddSQL(S, header.zReturnSQL);
    else T.ReturnMsg = "Error Creating DOCHeader SQL: " + result;
    host::svr_WriteLog(S, "Writing DOCHeader : " + S.gData.vQuery1.text("DocNo"));
    return result == "0";
}

// A failure part-way leaves the statements of the earlier lines in the batch; Write_RemoteDoc
// clears them.
bool stolm_possale_Write_Details(Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    auto& q = S.gData.vQuery2;
    host::TDocDetails line;
    RecordFromRow<host::DocDetailsFields> fill(host::TDocDetails::columns());
    int count = 0;
    // count moves with the cursor, so it ends as the number of lines batched: three rows log 3, an
    // empty result logs 0.
    for (q.first(); !q.eof(); q.next(), ++count) {
        line.Prepare();
        line.zDocTable = "DOC";
        fill.fill(line, q);
        std::string result = line.GenerateSQL();
        if (result != "0") {
            T.ReturnMsg = "Error Creating DOCDetails SQL : " + result;
            return false;
        }
        host::sfg_AddSQL(S, line.zReturnSQL);
    }
    host::svr_WriteLog(S, "Writing DOCDetail: " + std::to_string(count) + "Lines - DONE");
    return true;
}

bool stolm_possale_Write_Serials(Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    auto& q = S.gData.vQuery3;
    host::TDocSerials serial(S.gData.Vorlane.get());
    RecordFromRow<host::DocSerialsFields> fill(host::TDocSerials::columns());
    int count = 0;
    for (q.first(); !q.eof(); q.next(), ++count) {
        serial.Prepare();
        serial.zCheckDups = "N";
        fill.fill(serial, q);
        // Trimmed before the comparison, so a "0" padded with blanks counts as success too.
        std::string result = os::trim(serial.GenerateSQL());
        if (result != "0") {
            T.ReturnMsg = "Error Creating DOCSerials SQL : " + result;
            return false;
        }
        host::sfg_AddSQL(S, serial.zReturnSQL);
    }
    q.close();
    host::svr_WriteLog(S, "Writing DOCSerials: " + std::to_string(count) + "Lines - DONE");
    return true;
}

// Returns true when the trigger was queued and also when the debtor is outside the group, so false
// means a failure. It also runs for a document already at head office, which lets a later run
// queue the trigger after an earlier one committed the document but failed here.
bool stolm_possale_Check_InterCompany(Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    auto& q = S.gData.vLoadQuery1;
    std::string group, interCompany, buyerCO, buyerBranch;
    bool found = false;
    const host::ReadStatus read = host::readQueryReported(
        S, host::tableReadReport("DEBMaster", "stolm_possale_Check_InterCompany"), q, S.gData.Vorlane,
        host::batchText({"SELECT [GroupCode], [InterCompany], [ICCompanyCode], [ICBranchCode]",
                         "  FROM DEBMaster WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                         "   AND [Branch] = " + quoted(S.DebtorShareBranch),
                         "   AND [Account] = " + quoted(T.Account)}),
        [&](db::Query& debtor) {
            // The values are copied out inside the callback because the query is closed before
            // they are used. found then tells a missing debtor from a failed read, and means
            // something only once read has been tested.
            found = !debtor.eof();
            if (!found) return;
            group = debtor.text("GroupCode");
            interCompany = debtor.text("InterCompany");
            buyerCO = debtor.text("ICCompanyCode");
            buyerBranch = debtor.text("ICBranchCode");
        });
    q.close();
    if (!read) {
        T.ReturnMsg = read.message;
        return false;
    }
    if (!found) {
        T.ReturnMsg = "Debtor Master NOT FOUND : " + T.Account;
        return false;
    }

    // Anything but "N", a blank included, is taken as an inter-company debtor, which must name
    // both its company and its branch.
    if (interCompany != "N") {
        if (os::trim(buyerCO).empty() || os::trim(buyerBranch).empty()) {
            T.ReturnMsg = "Inter-Company Debtor Company/Branch Code is Blank : " + T.Account;
            return false;
        }
    } else {
        // A debtor marked "N" can still belong to the group by its GroupCode. Its account code
        // then serves as company and branch alike: account "012" gives buyer "012", branch "012".
        // Outside the group there is nothing to queue.
        if (!inInterCompanyGroup(S, group)) return true;
        buyerCO = buyerBranch = T.Account;
    }

    std::string sql;
    if (!interCompanyTrigger(S, buyerCO, buyerBranch, "GSMGRV", S.DebtorShareBranch, sql)) return false;
    host::sfg_AddSQL(S, sql, "NEW");
    // Runs apart from the document's own transaction, so a failure here leaves the document at
    // head office.
    if (S.gData.rem_ExecSQL(1)) return true;
    T.ReturnMsg = S.LastErrorText;
    return false;
}

// The document commits at head office as a whole or not at all, so that a run that failed
// half-way leaves nothing a later run would take for the finished document.
bool stolm_possale_Write_RemoteDoc(Server& S) {
    // The batch is shared on the Server, so statements left from earlier work would otherwise run
    // in this document's transaction.
    host::sfg_ClearSQL(S);
    if (!stolm_possale_Write_Header(S) || !stolm_possale_Write_Details(S) || !stolm_possale_Write_Serials(S)) {
        host::sfg_ClearSQL(S);
        return false;
    }
    if (!S.gData.rem_ExecSQL(1)) {
        S.LocalTrigger.ReturnMsg = S.LastErrorText;
        return false;
    }
    // Reached only after the commit, so the buyer is not sent after a document that head office
    // doesn't hold.
    return stolm_possale_Check_InterCompany(S);
}

bool stolm_possale_Upload_SalesDoc(Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    // Declared outside the try, so the queries are closed only after the catch block has dealt
    // with an exception.
    CloseSourceQueries closing{S};
    try {
        if (!stolm_possale_Read_SourceDoc(S)) return false;
        bool failed = false;
        bool missing = stolm_possale_Check_Uploaded(S, failed);
        // Without this test a broken check, which also returns false, would pass for a document
        // already uploaded and go on to queue the buyer's trigger.
        if (failed) return false;
        bool done = missing ? stolm_possale_Write_RemoteDoc(S) : stolm_possale_Check_InterCompany(S);
        // Set only when the inter-company step succeeded too; a document that was uploaded but
        // whose trigger failed doesn't get the "9".
        if (done) T.Status = "9";
        return done;
    } catch (const std::exception& e) {
        return failedRow(S, T, e);
    }
}

}  // namespace icdocs
