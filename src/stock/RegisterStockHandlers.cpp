/*
 * Fills the handler registry with the stock handlers, pairing each function with the text name it
 * is looked up by. It runs no handler itself.
 */
#include "host/queue/HandlerRegistry.h"
#include "stock/Promotions.h"
#include "stock/StockItemLists.h"
#include "stock/StockReference.h"
#include "stock/StockUploads.h"
#include "stock/SysTOLM_STKMaster.h"
#include "stock/SysTOLM_STKPrice.h"

namespace stock {

// The compiler checks the function but not the text beside it, so a misspelled name builds and
// shows up only when it is looked up. A new handler needs its declaration in one of the headers
// above and a line here.
void registerStockHandlers(host::HandlerRegistry& registry) {
    registry.set("stkc0_Process", stkc0_Process);
    registry.set("stkc1_Process", stkc1_Process);
    registry.set("stkc2_Process", stkc2_Process);
    registry.set("stkc3_Process", stkc3_Process);
    registry.set("stkc4_Process", stkc4_Process);
    registry.set("stkdep_Process", stkdep_Process);
    registry.set("stkps_Process", stkps_Process);
    registry.set("stkprp_Process", stkprp_Process);
    registry.set("stkvr_Process", stkvr_Process);
    registry.set("stkbrd_Process", stkbrd_Process);
    registry.set("stkuom_Process", stkuom_Process);
    registry.set("stkumc_Process", stkumc_Process);
    registry.set("stkpct_Process", stkpct_Process);
    registry.set("stkpkg_Process", stkpkg_Process);
    registry.set("stkms_Process", stkms_Process);
    registry.set("stksp_Process", stksp_Process);
    registry.set("stkab_Process", stkab_Process);
    registry.set("stkasa_Process", stkasa_Process);
    registry.set("stkast_Process", stkast_Process);
    registry.set("stkass_Process", stkass_Process);
    registry.set("stkbal_Process", stkbal_Process);
    registry.set("stkbld_Process", stkbld_Process);
    // This name does not follow the stk..._Process pattern; the text must still match the function
    // as spelled.
    registry.set("scos_STK_DailyCosts", scos_STK_DailyCosts);
    registry.set("stkdst_Process", stkdst_Process);
    // The last five entries are the promotion handlers: four downloads and, in stkpdf_Process, an
    // upload.
    registry.set("stkxa_Process", stkxa_Process);
    registry.set("stkcx_Process", stkcx_Process);
    registry.set("stkvx_Process", stkvx_Process);
    registry.set("stkqs_Process", stkqs_Process);
    registry.set("stkpdf_Process", stkpdf_Process);
}

}  // namespace stock
