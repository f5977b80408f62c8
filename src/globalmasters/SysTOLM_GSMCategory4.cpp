/*
 * Replaces GSMCategory4 whole, each row carrying its Category3 code. The level passed to
 * categoryJob picks the table, and the statistics columns are added there.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmc4_Process(host::Server& S) {
    return host::replaceRows(S, categoryJob(S, 4,
                                            {text("Category4"), text("Description"), text("Category3"), text("DTODate"),
                                             text("DTOTime"), text("DTOUser"), text("DTOMacID")}));
}

}  // namespace globalmasters
