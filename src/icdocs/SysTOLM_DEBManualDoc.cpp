/*
 * Copies a manual debtor document, its header and its GL splits, between the store and head
 * office. The upload handler has manualDocJob describe both tables as one replacement job, reads
 * the source rows, and then lets addManualDoc ask the target for the document before anything is
 * written. What differs by direction, such as the target's type, the fixed values and the
 * messages, travels in a ManualDocCopy, so the job and the check serve either way.
 */
#include "icdocs/SysTOLM_DEBManualDoc.h"

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"

namespace icdocs {
namespace {

using host::ColumnKind;

struct Column {
    const char* name;
    ColumnKind kind;
};

// One-letter names keep the tables below readable. In the functions further down, a parameter T
// hides this constant and means the trigger record.
constexpr ColumnKind T = ColumnKind::Text, N = ColumnKind::Number, I = ColumnKind::Integer;

// The job names only the columns listed here, so a column added to the table is not copied until
// it is added here too.
const Column HeaderColumns[] = {
    {"CO", T},           {"Branch", T},       {"TxTp", T},         {"DocNo", T},        {"Account", T},
    {"MainAccount", T},  {"SourceBranch", T}, {"TranDate", T},     {"DocumentRef", T},  {"DocumentDate", T},
    {"PayDueDate", T},   {"Reference", T},    {"Details", T},      {"VATIndicator", T}, {"VATCode", T},
    {"VATRate", N},      {"AmountExcl", N},   {"AmountIncl", N},   {"AmountVAT", N},    {"Discount", N},
    {"DiscountVAT", N},  {"DiscountVATRate", N}, {"Allocated", N}, {"Notes", T},        {"Status", T},
    {"DTODate", T},      {"DTOTime", T},      {"DTOUser", T},      {"DTOMacID", T},     {"AuthDate", T},
    {"AuthTime", T},     {"AuthUser", T},     {"AuthMacID", T},    {"GLSplitNo", I}};

const Column SplitColumns[] = {
    {"CO", T},         {"Branch", T},       {"TxTp", T},    {"DocNo", T},      {"Account", T},
    {"GLSplitNo", I},  {"GLAccNo", I},      {"GLSubAccNo", I}, {"GLAccDesc", T}, {"VATAmount", N},
    {"SourceBranch", T}, {"Details", T},    {"AmountExcl", N}, {"AmountIncl", N}, {"VATCode", T}};

// Turns a constant table into replacement columns, in its order. A column named in `values` gets
// that fixed value instead of the source's: with {"CO", "02"} the CO column is fixed to 02 and the
// others are read from the row.
template <std::size_t Count>
std::vector<host::ReplaceColumn> columnsOf(const Column (&columns)[Count],
                                           const std::vector<std::pair<std::string, std::string>>& values) {
    std::vector<host::ReplaceColumn> out;
    for (const Column& c : columns) {
        host::ReplaceColumn column;
        column.name = c.name;
        column.kind = c.kind;
        // Names match by exact letter case, and one that matches no column is ignored without an
        // error. If a name comes twice, the later value wins.
        for (const auto& [name, value] : values)
            if (name == c.name) column = host::col::fixed(c.name, value);
        out.push_back(std::move(column));
    }
    return out;
}

// The type is passed separately because the document may have another type at the target than at
// the source; the other four parts of the key come from the trigger.
std::string documentWhere(const host::TriggerRecord& T, const std::string& txTp) {
    return host::keyWhere(
        {{"CO", T.CO}, {"Branch", T.Branch}, {"TxTp", txTp}, {"Account", T.Account}, {"DocNo", T.DocNo}});
}

// No fixed header or split values are set, so an upload takes every column from the store's row.
// The read errors end in a carriage return because the database's words follow them.
ManualDocCopy uploadCopy(const host::TriggerRecord& T) {
    ManualDocCopy c;
    c.direction = host::Direction::Upload;
    c.targetTxTp = T.TxTp;
    c.headerReadError = "SQL Error Reading : DEBDocHdr\r";
    c.splitsReadError = "SQL Error Reading : DEBDocSplitGL\r";
    c.headerNotFound = "[" + T.TxTp + "] - DEBDocHdr Data not Found : " + T.DocNo;
    c.splitsNotFound = "[" + T.TxTp + "] - DEBDocSplitGL Data not Found : " + T.DocNo;
    c.writeFailed = "[" + T.TxTp + "] - Failed to add Manual Document";
    c.lookupFailed = "SQL Error Reading Head Office : DEBDocHdr\r";
    c.alreadyHeld = "[" + T.TxTp + "] - Manual Document already at Head Office : " + T.DocNo;
    return c;
}

}  // namespace

host::ReplaceJob manualDocJob(const host::TriggerRecord& T, const ManualDocCopy& copy) {
    host::ReplaceJob job;
    job.direction = copy.direction;
    // Only ever adds: the caller has found the document missing at the target.
    job.insertOnly = true;
    job.writeFailed = copy.writeFailed;

    host::ReplaceTable header;
    header.table = "DEBDocHdr";
    // The source is read under the trigger's own type, even when the copy gets another one at the
    // target.
    header.where = documentWhere(T, T.TxTp);
    header.columns = columnsOf(HeaderColumns, copy.headerValues);
    header.readError = copy.headerReadError;
    header.notFound = copy.headerNotFound;
    // One header is expected for a document, while the splits below take every row found.
    header.firstRowOnly = true;
    job.tables.push_back(std::move(header));

    host::ReplaceTable splits;
    splits.table = "DEBDocSplitGL";
    splits.where = documentWhere(T, T.TxTp);
    splits.columns = columnsOf(SplitColumns, copy.splitValues);
    splits.readError = copy.splitsReadError;
    splits.notFound = copy.splitsNotFound;
    job.tables.push_back(std::move(splits));
    return job;
}

// True means that the target holds the document, either written now or there before. The
// replacement must already have been read, as only its write is called here.
bool addManualDoc(host::Server& S, host::RowReplacement& replacement, host::TriggerRecord& T,
                  const ManualDocCopy& copy) {
    // The direction picks the target to ask: head office for an upload, the store otherwise.
    const bool upload = copy.direction == host::Direction::Upload;
    db::Query held;
    const host::ReadStatus read =
        host::readQuery(held, upload ? S.gData.RemoteDB : S.gData.Vorlane,
                        "SELECT [RecID] FROM DEBDocHdr WITH (NOLOCK) " + documentWhere(T, copy.targetTxTp));
    if (!read) {
        // Not knowing whether the target holds the document is no licence to add it again.
        T.ReturnMsg = copy.lookupFailed + read.message;
        host::svr_WriteLog(S, T.ReturnMsg);
        return false;
    }
    if (!held.eof()) {
        host::svr_WriteLog(S, copy.alreadyHeld);
        // A document already held is no failure: the message is only logged and ReturnMsg stays as
        // it was. Only an upload changes the trigger's status here.
        if (upload) T.Status = "9";
        return true;
    }
    // The job only inserts, so this line relies on the lookup above having found nothing.
    return replacement.write();
}

bool stolm_debdoc_Read_SourceData(host::Server&, host::RowReplacement& replacement) { return replacement.read(); }

bool stolm_debdoc_Write_RemoteDoc(host::Server& S, host::RowReplacement& replacement) {
    return addManualDoc(S, replacement, S.LocalTrigger, uploadCopy(S.LocalTrigger));
}

bool stolm_debdoc_Upload_ManualDoc(host::Server& S) {
    host::RowReplacement replacement(S, manualDocJob(S.LocalTrigger, uploadCopy(S.LocalTrigger)));
    // The && keeps the order: when the read fails, the target is neither asked nor written to.
    return stolm_debdoc_Read_SourceData(S, replacement) && stolm_debdoc_Write_RemoteDoc(S, replacement);
}

}  // namespace icdocs
