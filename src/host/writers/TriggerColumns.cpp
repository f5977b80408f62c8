/*
 * Holds the column groups from which trigger writers assemble their INSERTs, and turns a filled
 * row into the statement. A writer picks groups through the accessor functions, joins them in the
 * order it wants, and passes the result to triggerInsert along with its TriggerRowValues. The
 * column list alone decides what is written; the row may hold more than the statement names.
 */
#include "host/writers/TriggerColumns.h"

#include <array>

namespace host {

namespace trigcol {
namespace {
using R = TriggerRowValues;
// The order inside a group becomes the order in the statement of each writer that joins it, so a
// change here reaches all of them.
const std::array<TriggerColumn, 11> Keys{{{"Status", &R::Status},
                                          {"CO", &R::CO},
                                          {"Branch", &R::Branch},
                                          {"TxTp", &R::TxTp},
                                          {"StockCode", &R::StockCode},
                                          {"LinkCode", &R::LinkCode},
                                          {"Description1", &R::Description1},
                                          {"PriceCode", &R::PriceCode},
                                          {"Account", &R::Account},
                                          {"SubAccount", &R::SubAccount},
                                          {"DocNo", &R::DocNo}}};
const std::array<TriggerColumn, 3> Texts{{{"Text1", &R::Text1}, {"Text2", &R::Text2}, {"Text3", &R::Text3}}};
const std::array<TriggerColumn, 9> Stamps{{{"CreateDate", &R::CreateDate},
                                           {"CreateTime", &R::CreateTime},
                                           {"CreateUser", &R::CreateUser},
                                           {"CreateMacID", &R::CreateMacID},
                                           {"ProcessDate", &R::ProcessDate},
                                           {"ProcessTime", &R::ProcessTime},
                                           {"ProcessUser", &R::ProcessUser},
                                           {"ProcessMacID", &R::ProcessMacID},
                                           {"ReturnMsg", &R::ReturnMsg}}};
const std::array<TriggerColumn, 3> Sap{
    {{"SAPRetnCode", &R::SAPRetnCode}, {"SAPRetnMsg", &R::SAPRetnMsg}, {"SAPKey", &R::SAPKey}}};
const std::array<TriggerColumn, 2> Api{{{"APIRequest", &R::APIRequest}, {"APIResponse", &R::APIResponse}}};
// Groups of one column let a writer decide whether to name it and where; TSvrTrig places TillNo
// straight after DocNo.
const std::array<TriggerColumn, 1> TillNo{{{"TillNo", &R::TillNo}}};
const std::array<TriggerColumn, 1> RetryCnt{{{"RetryCnt", &R::RetryCnt}}};
}  // namespace

// The accessors return views of the constant arrays above, without copying.
std::span<const TriggerColumn> keys() { return Keys; }
std::span<const TriggerColumn> texts() { return Texts; }
std::span<const TriggerColumn> stamps() { return Stamps; }
std::span<const TriggerColumn> sap() { return Sap; }
std::span<const TriggerColumn> api() { return Api; }
std::span<const TriggerColumn> tillNo() { return TillNo; }
std::span<const TriggerColumn> retryCnt() { return RetryCnt; }

std::vector<TriggerColumn> join(std::initializer_list<std::span<const TriggerColumn>> parts) {
    std::vector<TriggerColumn> out;
    // Parts are appended as given, with no test for repeats: joining the same group twice would
    // name its columns twice in the INSERT. An empty part adds nothing.
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}
}  // namespace trigcol

// The same span drives names and values, so they agree in number and order. A field set in the row
// but absent from the columns, such as SAPKey for TSvrTrig, is silently left out.
std::string triggerInsert(const char* table, std::span<const TriggerColumn> columns, const TriggerRowValues& row) {
    return std::string("INSERT INTO ") + table + " ( " + recordColumnNames<TriggerRowValues>(columns) +
           " ) VALUES ( " + recordValues<TriggerRowValues>(row, columns) + ")";
}

}  // namespace host
