#include "host/server/Server.h"
#include "host/window/Log.h"
#include "stock/PromotionLayouts.h"
#include "stock/Promotions.h"

namespace stock {

bool stkqs_Process(host::Server& S) {
    host::ReplaceJob job = host::readFirstJob(
        S, promo::table(layouts::STKQuickScan, promo::keyOf(S.RemoteTrigger), "SQL Error Reading : STKQuickScan\r"));
    // An empty list at head office is taken for a list not there yet: it never empties the
    // tills' buttons.
    host::RowReplacement list(S, job);
    if (!list.read()) {
        if (list.result() == host::ReplaceResult::ReadFailed) {
            host::svr_WriteLog(S, job.notFound);
            S.RemoteTrigger.ReturnMsg = job.notFound;
        }
        return false;
    }
    if (!list.write()) return false;
    promo::tellOfflineTills(S, "STKQSA", "", "");
    return true;
}

}  // namespace stock
