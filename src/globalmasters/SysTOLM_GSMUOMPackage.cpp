/*
 * Describes GSMUOMPackage by its seven columns and returns replaceFollowingTable's result. Count
 * and ItemCount are read as whole numbers, while Size is floating-point and so keeps its fraction.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmpkg_Process(host::Server& S) {
    return replaceFollowingTable(S, wholeTable("GSMUOMPackage",
                                               {text("PackageID"), integer("Count"), integer("ItemCount"), text("Name"),
                                                text("Pack"), number("Size"), text("UnitOfMeasurement")},
                                               "SQL Error Reading gsmpkands: ", "PackageID"));
}

}  // namespace globalmasters
