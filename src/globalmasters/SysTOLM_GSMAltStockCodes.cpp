#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

// An item's alternate codes are the rows where it stands on either side. Each side is
// replaced only when head office has rows of it, and head office without either side changes
// nothing.
bool gsmast_Process(host::Server& S) {
    std::vector<host::ReplaceColumn> columns = {text("StockCode"),   text("LinkCode"),     text("AltStockCode"),
                                                text("AltLinkCode"), text("Description1"), text("DTODate"),
                                                text("DTOTime"),     text("DTOUser"),      text("DTOMacID")};
    host::ReplaceTable own = itemTable(S, "GSMAltStockCodes", columns, " SQL Error Reading GSMAltStockCodes: ");
    host::ReplaceTable other = itemTable(S, "GSMAltStockCodes", columns, " SQL Error Reading GSMAltStockCodes : ");
    other.where =
        host::keyWhere({{"AltStockCode", S.RemoteTrigger.StockCode}, {"AltLinkCode", S.RemoteTrigger.LinkCode}});
    own.onlyWhenSourceHasRows = other.onlyWhenSourceHasRows = true;
    return replaceItemRows(S, {std::move(own), std::move(other)});
}

}  // namespace globalmasters
