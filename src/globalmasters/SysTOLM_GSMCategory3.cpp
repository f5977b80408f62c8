/*
 * Replaces GSMCategory3 whole, each row carrying its Category2 code. The level passed to
 * categoryJob picks the table, so it must match the columns.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmc3_Process(host::Server& S) {
    return host::replaceRows(S, categoryJob(S, 3,
                                            {text("Category3"), text("Description"), text("Category2"), text("DTODate"),
                                             text("DTOTime"), text("DTOUser"), text("DTOMacID")}));
}

}  // namespace globalmasters
