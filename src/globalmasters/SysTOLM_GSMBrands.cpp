/*
 * Makes the store's GSMBrands follow head office's, read in BrandID order. An empty table at head
 * office empties the store's instead of failing.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmbrd_Process(host::Server& S) {
    return replaceFollowingTable(S, wholeTable("GSMBrands", {text("BrandID"), text("ParentID"), text("BrandName")},
                                               "SQL Error Reading GSMBrands: ", "BrandID"));
}

}  // namespace globalmasters
