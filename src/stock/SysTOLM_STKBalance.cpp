#include "host/server/Server.h"
#include "stock/StockLayouts.h"
#include "stock/StockUploads.h"

namespace stock {

UploadTexts balanceTexts(const host::TriggerRecord& T) {
    UploadTexts texts;
    texts.records = "STKBalance Upload : Records : ";
    texts.sentBefore = "STKBalance Upload : Records Uploaded : ";
    texts.complete = "STKBalance Upload : Complete";
    texts.failed = host::tagged(T, " - Failed to add STKBalance data");
    return texts;
}

// Head office's balances of the branch become the store's: every warehouse, every item. The
// link code is not part of a head-office balance row.
bool stkbal_Process(host::Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    host::TransferJob job;
    job.table = branchTable(S, "STKBalance", host::replaceColumns(layouts::STKBalanceUpload), {},
                            "SQL Error Reading : STKBalance\r");
    for (host::ReplaceColumn& c : job.table.columns)
        if (c.name == "LinkCode") c.fixed = "";
    job.replaceTarget = true;
    job.chunkRows = 100;
    UploadTexts texts = balanceTexts(T);
    // A branch without balances at the store leaves head office's as they are.
    texts.notFound = host::tagged(T, " - Source Data not Found");
    return uploadAndFinish(S, std::move(job), texts);
}

}  // namespace stock
