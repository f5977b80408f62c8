/*
 * Replaces the store's GLGAccMaster rows by head office's through ledgerJob. GLAccNo is read as a
 * whole number, the rest as text.
 */
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

bool glgacm_Process(host::Server& S) {
    return host::replaceRows(S, ledgerJob(S, "GLGAccMaster",
                                          {text("CO"), integer("GLAccNo"), text("AccType"), text("GLCategory"),
                                           text("Description"), text("AllowJnls")}));
}

}  // namespace globalmasters
