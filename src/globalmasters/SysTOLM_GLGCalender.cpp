/*
 * Replaces the store's GLGCalendar rows by head office's, with year and period columns as whole
 * numbers.
 */
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

bool glgcal_Process(host::Server& S) {
    return host::replaceRows(
        S, ledgerJob(S, "GLGCalendar", {text("CO"), integer("GLYear"), integer("FromAP"), integer("ToAP")}));
}

}  // namespace globalmasters
