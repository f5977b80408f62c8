#include "icdocs/RegisterIcDocsHandlers.h"

#include "host/HandlerRegistry.h"
#include "icdocs/SysTOLM_POSSalesDoc.h"

namespace icdocs {

void registerIcDocsHandlers(host::HandlerRegistry& registry) {
    registry.set("stolm_possale_Upload_SalesDoc", stolm_possale_Upload_SalesDoc);
}

}  // namespace icdocs
