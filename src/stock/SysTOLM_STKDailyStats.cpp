#include <charconv>

#include "host/server/Server.h"
#include "host/window/Log.h"
#include "platform/os/Format.h"
#include "stock/StockDailyLayouts.h"
#include "stock/StockUploads.h"

namespace stock {

namespace {

// The period named in the trigger: blank is 0; anything but a whole number is refused.
bool periodOf(const std::string& text, long long& period) {
    std::string t = os::trim(text);
    period = 0;
    if (t.empty()) return true;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), period);
    return ec == std::errc() && end == t.data() + t.size();
}

}  // namespace

// Head office's statistics of the branch for the trigger's period become the store's. Period 0
// asks for nothing. A period the store holds no statistics of leaves head office's alone.
bool stkdst_Process(host::Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    long long period = 0;
    if (!periodOf(T.StockCode, period)) {
        std::string text = host::tagged(T, " - Invalid Period : ") + T.StockCode;
        host::svr_WriteLog(S, text);
        T.ReturnMsg = text;
        return false;
    }
    if (period == 0) {
        T.Status = "9";
        return true;
    }
    host::TransferJob job;
    job.table = branchTable(S, "STKDailyStats", host::replaceColumns(layouts::STKDailyStats),
                            {{"Period", std::to_string(period)}}, "SQL Error Reading : STKDailyStats\r");
    job.replaceTarget = true;
    job.chunkRows = 100;
    UploadTexts texts;
    texts.records = "STKDailyStats Upload : Records : ";
    texts.beforeSending = {"[STKDailyStats] Clearing OLD Branch Stats", "[STKDailyStats] Writing Records to Head Office...STARTED"};
    texts.sentBefore = "STKDailyStats Upload : Records Uploaded : ";
    texts.complete = "STKDailyStats Upload : Complete";
    texts.failed = host::tagged(T, " - Failed to add STKDailyStats data");
    texts.notFound = host::tagged(T, " - Source STKDailyStats Data not Found : ") + T.StockCode;
    return uploadAndFinish(S, std::move(job), texts);
}

}  // namespace stock
