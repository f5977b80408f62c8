/*
 * Runs the upload's job builder in the other direction and marks the head-office trigger only
 * after the replacement succeeded.
 */
#include "icdocs/SysTOLM_PUR_Download_PurOrd.h"

#include "host/server/Server.h"
#include "icdocs/SysTOLM_PUR_Upload_PurOrd.h"

namespace icdocs {

bool stolm_po_Download_Order(host::Server& S) {
    if (!host::replaceRows(S, purchaseOrderJob(S.RemoteTrigger, host::Direction::Download))) return false;
    S.RemoteTrigger.Status = "9";
    return true;
}

}  // namespace icdocs
