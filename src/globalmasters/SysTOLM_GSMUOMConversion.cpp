/*
 * Describes GSMUOMConversion by its four columns and returns replaceFollowingTable's result;
 * ConversionRate is a floating-point number, the other three are texts.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmumc_Process(host::Server& S) {
    return replaceFollowingTable(
        S, wholeTable("GSMUOMConversion",
                      {text("ConversionID"), text("FromUnitID"), text("ToUnitID"), number("ConversionRate")},
                      "SQL Error Reading gsmucands: ", "ConversionID"));
}

}  // namespace globalmasters
