/*
 * Describes GSMUOMContainer by its six columns and returns what replaceFollowingTable makes of
 * that description. The kinds matter: Returnable is a flag, written as an unquoted 1 or 0.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmpct_Process(host::Server& S) {
    return replaceFollowingTable(S, wholeTable("GSMUOMContainer",
                                               {text("ContainerID"), text("Material"), text("Name"), flag("Returnable"),
                                                number("Size"), text("UnitOfMeasurement")},
                                               "SQL Error Reading gsmpcands: ", "ContainerID"));
}

}  // namespace globalmasters
