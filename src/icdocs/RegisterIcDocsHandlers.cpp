#include "icdocs/RegisterIcDocsHandlers.h"

#include "host/HandlerRegistry.h"

namespace icdocs {

void registerIcDocsHandlers(host::HandlerRegistry& registry) {}

}  // namespace icdocs
