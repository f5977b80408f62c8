#pragma once
// A purchase order lives in the store where it is raised and at head office, in the same nine
// tables under the same key (company, branch, account, order number). Either copy replaces the
// other whole: the target's rows of the order in the nine tables are deleted by the order key
// and the source's rows inserted, in one transaction, so a refused insert leaves the target's
// previous order in place. The target's diary of the order (PUROrdDiary) is its own and is
// left alone: nothing copies the source's.
#include "host/copy/ReplaceRows.h"

namespace host {
struct Server;
struct TriggerRecord;
}  // namespace host

namespace icdocs {

// The replacement of the order the trigger names (CO, Branch, Account, DocNo), either way.
host::ReplaceJob purchaseOrderJob(const host::TriggerRecord& T, host::Direction direction);

// Store "PURORD": the store's order replaces head office's; the store trigger is "9" on
// success, otherwise its ReturnMsg says what failed.
bool stolm_pou_Upload_Order(host::Server& S);

}  // namespace icdocs
