#include "stock/StockLayouts.h"

namespace stock::layouts {

namespace {

namespace columns = host::tables::columns;

// Not part of the item as the download sends it: a row the store holds keeps its own values,
// a new row takes the table's defaults.
constexpr std::string_view MasterLeftOut[] = {"WooID", "OnlineURL", "BOMItem"};
constexpr auto MasterColumns = host::lay::without(columns::STKMaster, MasterLeftOut);

// The download writes a new warehouse's empty row and leaves these to the table's default.
constexpr std::string_view BalanceLeftOut[] = {"Cases", "Weight", "SplitQty"};
constexpr auto BalanceColumns = host::lay::without(columns::STKBalance, BalanceLeftOut);

constexpr const host::Layout* All[] = {&STKMaster,        &STKBalance,  &STKBalanceUpload, &STKKitMaster,
                                       &STKMstSplitCodes, &STKMstSizes, &STKPrice,         &STKAltBarcodes};

}  // namespace

const host::Layout STKMaster{host::tables::STKMaster.table, MasterColumns, MasterLeftOut};
const host::Layout STKBalance{host::tables::STKBalance.table, BalanceColumns, BalanceLeftOut};
const host::Layout STKBalanceUpload = host::tables::STKBalance;

std::span<const host::Layout* const> all() { return All; }

}  // namespace stock::layouts
