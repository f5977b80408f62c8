#pragma once
// A manual debtor document (an invoice or credit note raised by hand, with its amounts split
// over ledger accounts) travels between a store and head office as its header (DEBDocHdr) and
// its splits (DEBDocSplitGL), keyed by company, branch, type, account and number. The copy
// only ever adds a document: one the target already holds under its key is left as it is, so
// a trigger run twice never books the document twice.
#include <string>
#include <utility>
#include <vector>

#include "host/copy/ReplaceRows.h"

namespace host {
struct Server;
struct TriggerRecord;
}  // namespace host

namespace icdocs {

// What one direction says: the type the target keeps the document under, the values the
// target takes instead of the source's (column, value) and its messages.
struct ManualDocCopy {
    host::Direction direction = host::Direction::Upload;
    std::string targetTxTp;
    std::vector<std::pair<std::string, std::string>> headerValues, splitValues;
    std::string headerReadError, splitsReadError;  // before the database's words
    std::string headerNotFound, splitsNotFound, writeFailed;
    std::string lookupFailed;  // the target's look-up broke; before the database's words
    std::string alreadyHeld;   // logged when the target holds the document
};

// The insert-only copy of the document the trigger names.
host::ReplaceJob manualDocJob(const host::TriggerRecord& T, const ManualDocCopy& copy);

// Adds the read document at the target unless the target holds it already (then nothing is
// written and the copy counts as done). False with the trigger's ReturnMsg set when the
// look-up or the write fails.
bool addManualDoc(host::Server& S, host::RowReplacement& replacement, host::TriggerRecord& T,
                  const ManualDocCopy& copy);

// Store "DEBMIN", "DEBMCR": the store's document is added at head office unchanged; the store
// trigger is "9" on success, otherwise its ReturnMsg says what failed.
bool stolm_debdoc_Upload_ManualDoc(host::Server& S);
bool stolm_debdoc_Read_SourceData(host::Server& S, host::RowReplacement& replacement);
bool stolm_debdoc_Write_RemoteDoc(host::Server& S, host::RowReplacement& replacement);

}  // namespace icdocs
