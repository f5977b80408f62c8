/*
 * Replaces GSMCategory1 whole. The columns listed are the level's own, including its department
 * code, and categoryJob adds the six statistics columns as fixed values.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmc1_Process(host::Server& S) {
    return host::replaceRows(S, categoryJob(S, 1,
                                            {text("Category1"), text("Description"), text("Foodlink"), text("DeptCode"),
                                             text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")}));
}

}  // namespace globalmasters
