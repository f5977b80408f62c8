/*
 * Gathers the registration of the creditor and ledger handlers and of the global stock master
 * handlers into one call on the same registry.
 */
#include "globalmasters/RegisterGlobalMastersHandlers.h"

#include "globalmasters/CreditorLedger.h"
#include "globalmasters/GlobalStockMaster.h"
#include "host/queue/HandlerRegistry.h"

namespace globalmasters {

void registerGlobalMastersHandlers(host::HandlerRegistry& registry) {
    registerCreditorLedgerHandlers(registry);
    registerGlobalStockMasterHandlers(registry);
}

}  // namespace globalmasters
