/*
 * Replaces the store's GLGTxTpLinks rows by head office's, keeping the row filter ledgerJob sets.
 * GLAccNo alone is a whole number.
 */
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

bool glgtgl_Process(host::Server& S) {
    return host::replaceRows(S, ledgerJob(S, "GLGTxTpLinks",
                                          {text("CO"), text("ModCode"), text("TxTp"), integer("GLAccNo"), text("DrCr"),
                                           text("AmountType")}));
}

}  // namespace globalmasters
