/*
 * Replaces GSMCategory2 whole, each row carrying its Category1 code. categoryJob derives the table
 * name from the level, so the 2 must match the columns listed.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmc2_Process(host::Server& S) {
    return host::replaceRows(S, categoryJob(S, 2,
                                            {text("Category2"), text("Description"), text("Category1"), text("DTODate"),
                                             text("DTOTime"), text("DTOUser"), text("DTOMacID")}));
}

}  // namespace globalmasters
