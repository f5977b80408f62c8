#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

// The category INSERT of the suite fills a seventh number whose column the served databases
// do not agree on; the six columns every category row has are copied.
bool glgcat_Process(host::Server& S) {
    return host::replaceRows(S, ledgerJob(S, "GLGAccCategory",
                                          {text("CO"), text("AccType"), text("GLCategory"), text("Description"),
                                           integer("DisplaySeq"), integer("FromAccount")}));
}

}  // namespace globalmasters
