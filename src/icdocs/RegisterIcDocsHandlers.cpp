#include "icdocs/RegisterIcDocsHandlers.h"

#include "host/HandlerRegistry.h"
#include "icdocs/SysTOLM_POSSalesDoc.h"
#include "icdocs/SysTOLM_STKGRVCreate.h"

namespace icdocs {

void registerIcDocsHandlers(host::HandlerRegistry& registry) {
    registry.set("stolm_possale_Upload_SalesDoc", stolm_possale_Upload_SalesDoc);
    registry.set("stkgrv_Create_GRV", stkgrv_Create_GRV);
}

}  // namespace icdocs
