#include "icdocs/RangingLayouts.h"

namespace icdocs::ranging {

namespace {

namespace columns = host::tables::columns;
using host::lay::placedAfter;
using host::lay::without;

// The rows are the same in any order; this is the order the ranging's statements name the
// columns in, as they are logged and saved in the error files.
constexpr std::string_view AfterNotes[] = {"TileBatchTrack"};
constexpr std::string_view AfterOEMNumber[] = {"WooID", "OnlineURL", "AutoPurOrder", "BOMItem"};
constexpr auto MasterColumns =
    placedAfter(placedAfter(columns::STKMaster, "Notes", AfterNotes), "OEMNumber", AfterOEMNumber);

// How the branch costs a kit and whether it makes it are the branch's own: a new component
// takes the table's defaults, one already there keeps its values.
constexpr std::string_view KitLeftOut[] = {"KitFixedCost", "KitWaste", "KitProdItem"};
constexpr auto KitColumns = without(columns::STKKitMaster, KitLeftOut);

// The global split codes belong to the stock code, not to a link code.
constexpr std::string_view SplitLeftOut[] = {"LinkCode"};
constexpr auto SplitColumns = without(columns::STKMstSplitCodes, SplitLeftOut);

// A new warehouse row's split quantity is the table's default.
constexpr std::string_view BalanceLeftOut[] = {"SplitQty"};
constexpr auto BalanceColumns = without(columns::STKBalance, BalanceLeftOut);

constexpr const host::Layout* All[] = {&STKMaster,  &STKKitMaster, &STKMstSplitCodes,
                                       &STKBalance, &STKPrice,     &STKAltBarcodes};

}  // namespace

const host::Layout STKMaster{host::tables::STKMaster.table, MasterColumns};
const host::Layout STKKitMaster{host::tables::STKKitMaster.table, KitColumns, KitLeftOut};
const host::Layout STKMstSplitCodes{host::tables::STKMstSplitCodes.table, SplitColumns, SplitLeftOut};
const host::Layout STKBalance{host::tables::STKBalance.table, BalanceColumns, BalanceLeftOut};

std::span<const host::Layout* const> all() { return All; }

}  // namespace icdocs::ranging
