/*
 * Describes GSMUOMUnits by its four columns and returns replaceFollowingTable's result; both
 * decimal limits are read as whole numbers.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmuom_Process(host::Server& S) {
    return replaceFollowingTable(
        S, wholeTable("GSMUOMUnits", {text("UnitID"), text("UnitName"), integer("MinDecimals"), integer("MaxDecimals")},
                      "SQL Error Reading [GSMUOMUnits] : ", "UnitID"));
}

}  // namespace globalmasters
