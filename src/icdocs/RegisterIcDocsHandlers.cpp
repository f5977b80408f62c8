/*
 * Fills the handler registry with the inter-company document handlers, each under the name of its
 * own function.
 */
#include "icdocs/RegisterIcDocsHandlers.h"

#include "host/queue/HandlerRegistry.h"
#include "icdocs/SysTOLM_DEBManualDoc.h"
#include "icdocs/SysTOLM_DEB_CreateManualDoc.h"
#include "icdocs/SysTOLM_POSSalesDoc.h"
#include "icdocs/SysTOLM_PUR_Download_PurOrd.h"
#include "icdocs/SysTOLM_PUR_Upload_PurOrd.h"
#include "icdocs/SysTOLM_STKGRVCreate.h"
#include "icdocs/SysTOLM_STKGRVUpload.h"
#include "icdocs/SysTOLM_STKRTDCreditNote.h"

namespace icdocs {

void registerIcDocsHandlers(host::HandlerRegistry& registry) {
    // The string is the key and the function the value. Nothing ties the two together at compile
    // time: renaming a function does not change its key, and a misspelt key still compiles, so
    // both need checking when a handler is added.
    registry.set("stolm_possale_Upload_SalesDoc", stolm_possale_Upload_SalesDoc);
    registry.set("stkgrv_Create_GRV", stkgrv_Create_GRV);
    registry.set("stolm_stkgrv_Upload_GRV", stolm_stkgrv_Upload_GRV);
    registry.set("stkrtd_Create_CreditNote", stkrtd_Create_CreditNote);
    registry.set("stolm_pou_Upload_Order", stolm_pou_Upload_Order);
    registry.set("stolm_po_Download_Order", stolm_po_Download_Order);
    registry.set("stolm_debdoc_Upload_ManualDoc", stolm_debdoc_Upload_ManualDoc);
    registry.set("debdoc_Create_ManualDoc", debdoc_Create_ManualDoc);
}

}  // namespace icdocs
