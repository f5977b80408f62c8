#pragma once
// The store's uploads to head office: balances, daily costs and daily statistics. Each reads its
// rows at the store page by page and sends them in chunks; a replacement of head office's rows
// (the delete and every chunk) is one head-office transaction, so a failed chunk leaves head
// office with its previous rows. Called by the store pass; each reads LocalTrigger, leaves its
// failure text in LocalTrigger.ReturnMsg and marks its row done ("9") itself.
#include <cstddef>
#include <string>
#include <vector>

#include "host/copy/ChunkedTransfer.h"

namespace host {
struct Server;
struct TriggerRecord;
}  // namespace host

namespace stock {

bool stkbal_Process(host::Server& S);
bool stkbld_Process(host::Server& S);
bool scos_STK_DailyCosts(host::Server& S);
bool stkdst_Process(host::Server& S);

// What an upload logs on its way, and what it leaves in ReturnMsg when a chunk fails.
struct UploadTexts {
    std::string records;       // before the count of store rows; empty: not logged
    std::vector<std::string> beforeSending;
    std::string sentBefore;    // the progress line after each full chunk: sentBefore, the rows
    std::string sentAfter;     // sent, "/", the count, sentAfter
    std::string complete;      // once every row is at head office
    std::string failed;        // logged and left in ReturnMsg when the transfer fails
    bool failedWithDatabaseText = false;  // ReturnMsg: failed, CR, the database's message
    std::string notFound;      // logged and left in ReturnMsg when the store has no rows; empty:
                               // no rows is nothing to do
};

enum class UploadResult { Sent, NoRows, ReadFailed, SendFailed };

// Counts the store rows and when there are some sends them as the job says, logging as the
// texts say. A read that fails (the count or a page) is ReadFailed with its text in ReturnMsg;
// NoRows leaves everything to the caller.
UploadResult uploadRows(host::Server& S, host::TransferJob job, const UploadTexts& texts);

// Sends the rows (uploadRows) and marks the store row done ("9") when they are at head office,
// or when there were none and that is nothing to do; otherwise false with the text in place.
bool uploadAndFinish(host::Server& S, host::TransferJob job, const UploadTexts& texts);

// The texts both balance uploads log.
UploadTexts balanceTexts(const host::TriggerRecord& T);

// The store trigger's rows of a store table: the key condition on the trigger's company and
// branch and any further column values.
host::ReplaceTable branchTable(const host::Server& S, std::string table, std::vector<host::ReplaceColumn> columns,
                               std::vector<std::pair<std::string, std::string>> moreKeys, std::string readError);

}  // namespace stock
