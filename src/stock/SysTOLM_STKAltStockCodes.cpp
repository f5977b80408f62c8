#include "host/server/Server.h"
#include "stock/StockItemLists.h"

namespace stock {

using namespace host::col;

// An item's alternate codes are the rows where it stands on either side. Each side is replaced
// only when head office has rows of it; head office without either side changes nothing and
// the trigger is done.
bool stkast_Process(host::Server& S) {
    std::vector<host::ReplaceColumn> columns = {text("CO"),          text("Branch"),       text("StockCode"),
                                                text("LinkCode"),    text("AltStockCode"), text("AltLinkCode"),
                                                text("Description1"), text("DTODate"),     text("DTOTime"),
                                                text("DTOUser"),     text("DTOMacID")};
    host::ReplaceTable own = itemTable(S, "STKAltStockCodes", columns, "STKAltStockCodes");
    host::ReplaceTable other = own;
    const host::TriggerRecord& T = S.RemoteTrigger;
    other.where = host::keyWhere(
        {{"CO", T.CO}, {"Branch", T.Branch}, {"AltStockCode", T.StockCode}, {"AltLinkCode", T.LinkCode}});
    own.onlyWhenSourceHasRows = other.onlyWhenSourceHasRows = true;
    return host::replaceRows(S, itemJob(S, {std::move(own), std::move(other)}));
}

}  // namespace stock
