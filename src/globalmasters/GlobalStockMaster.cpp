/*
 * Ties each global stock master routine name to the function that serves it, in the registry the
 * caller passes in. Each function takes the server and returns whether it succeeded, so the table
 * of names is the whole link between a name and its code.
 */
#include "globalmasters/GlobalStockMaster.h"

#include "host/queue/HandlerRegistry.h"

namespace globalmasters {

// Each name is spelled exactly as its function. A handler added to the header stays out of the
// registry until it gets a line here.
void registerGlobalStockMasterHandlers(host::HandlerRegistry& registry) {
    registry.set("gsmms_Process", gsmms_Process);
    registry.set("gsmsp_Process", gsmsp_Process);
    registry.set("gsmab_Process", gsmab_Process);
    registry.set("gsmasa_Process", gsmasa_Process);
    registry.set("gsmast_Process", gsmast_Process);
    registry.set("gsmass_Process", gsmass_Process);
    registry.set("gsmdep_Process", gsmdep_Process);
    registry.set("gsmc1_Process", gsmc1_Process);
    registry.set("gsmc2_Process", gsmc2_Process);
    registry.set("gsmc3_Process", gsmc3_Process);
    registry.set("gsmc4_Process", gsmc4_Process);
    registry.set("gsmps_Process", gsmps_Process);
    registry.set("gsmvr_Process", gsmvr_Process);
    registry.set("gsmbrd_Process", gsmbrd_Process);
    registry.set("gsmuom_Process", gsmuom_Process);
    registry.set("gsmumc_Process", gsmumc_Process);
    registry.set("gsmpct_Process", gsmpct_Process);
    registry.set("gsmpkg_Process", gsmpkg_Process);
    registry.set("stkigp_Process", stkigp_Process);
}

}  // namespace globalmasters
