/*
 * Sends the store's rows of one table to head office and records on the store trigger how it went.
 * uploadAndFinish calls uploadRows, which counts the rows, logs, runs the chunked transfer and
 * reports one of four outcomes. Both work on S.LocalTrigger, whose Status becomes "9" only after
 * uploadRows has returned. branchTable builds the table part of a job from the same trigger.
 */
#include "stock/StockUploads.h"

#include "host/server/Server.h"
#include "host/window/Log.h"

namespace stock {

UploadResult uploadRows(host::Server& S, host::TransferJob job, const UploadTexts& texts) {
    host::TriggerRecord& T = S.LocalTrigger;
    job.direction = host::Direction::Upload;
    // Set before the job is moved into the transfer. With balanceTexts, 100 rows sent of 250 log
    // "STKBalance Upload : Records Uploaded : 100/250".
    job.onChunk = [&](const host::TransferProgress& p) {
        host::svr_WriteLog(S, texts.sentBefore + std::to_string(p.sent) + "/" + std::to_string(p.total) +
                                  texts.sentAfter);
    };
    host::ChunkedTransfer transfer(S, std::move(job));
    // A read that fails, the count or a page, leaves its own text in the row.
    auto readFailed = [&] {
        T.ReturnMsg = transfer.message();
        return UploadResult::ReadFailed;
    };
    if (!transfer.count()) return readFailed();
    // Returns before run(), so a store without rows never clears head office's rows in a replacing
    // job.
    if (transfer.total() == 0) return UploadResult::NoRows;
    if (!texts.records.empty()) host::svr_WriteLog(S, texts.records + std::to_string(transfer.total()));
    for (const std::string& line : texts.beforeSending) host::svr_WriteLog(S, line);
    if (!transfer.run()) {
        if (transfer.readFailed()) return readFailed();
        // Head office holds what it held before (or, chunk by chunk, the chunks before the
        // failed one, which the next trigger sends again); the row must say it failed.
        host::svr_WriteLog(S, texts.failed);
        T.ReturnMsg = texts.failed;
        if (texts.failedWithDatabaseText) T.ReturnMsg += "\r" + S.LastErrorText;
        return UploadResult::SendFailed;
    }
    host::svr_WriteLog(S, texts.complete);
    return UploadResult::Sent;
}

bool uploadAndFinish(host::Server& S, host::TransferJob job, const UploadTexts& texts) {
    switch (uploadRows(S, std::move(job), texts)) {
        // stkbal fills notFound, so an empty branch fails its trigger; stkbld leaves it empty and
        // falls through to done.
        case UploadResult::NoRows:
            if (!texts.notFound.empty()) {
                host::svr_WriteLog(S, texts.notFound);
                S.LocalTrigger.ReturnMsg = texts.notFound;
                return false;
            }
            [[fallthrough]];
        case UploadResult::Sent: S.LocalTrigger.Status = "9"; return true;
        case UploadResult::ReadFailed:
        case UploadResult::SendFailed: break;
    }
    return false;
}

host::ReplaceTable branchTable(const host::Server& S, std::string table, std::vector<host::ReplaceColumn> columns,
                               std::vector<std::pair<std::string, std::string>> moreKeys, std::string readError) {
    // Further keys narrow the rows: stkbld adds DTODate, so company, branch and date must all
    // match.
    std::vector<std::pair<std::string, std::string>> key = {{"CO", S.LocalTrigger.CO},
                                                            {"Branch", S.LocalTrigger.Branch}};
    key.insert(key.end(), moreKeys.begin(), moreKeys.end());
    host::ReplaceTable t;
    t.table = std::move(table);
    t.where = host::keyWhere(key);
    t.columns = std::move(columns);
    t.readError = std::move(readError);
    return t;
}

}  // namespace stock
