#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"

namespace globalmasters {

using namespace host::col;

// One pack size, named by the trigger's stock code. "STKPSD" removes it from the store
// whatever head office still holds; any other type replaces the store's rows of it by head
// office's, and a pack size head office does not have leaves the store as it is.
bool gsmps_Process(host::Server& S) {
    const host::TriggerRecord& T = S.RemoteTrigger;
    host::ReplaceTable packs =
        wholeTable("GSMPack",
                   {text("PackSize"), text("Description"), number("Units"), text("DTODate"), text("DTOTime"),
                    text("DTOUser"), text("DTOMacID"), text("Prefix"), text("Suffix"),
                    text("Descprefix").from("DescPrefix"), text("Descsuffix").from("DescSuffix")},
                   "SQL Error Reading : GSMPack\r");
    packs.where = host::keyWhere({{"PackSize", T.StockCode}});
    packs.readErrorLog = "SQL ERROR - Reading GSMPack : ";
    packs.firstRowOnly = true;

    if (T.TxTp == "STKPSD") {
        host::sfg_ClearSQL(S);
        host::sfg_AddSQL(S, host::replaceDeleteSql(packs));
        return S.gData.vlx_ExecSQL(1);
    }
    host::ReplaceJob job = host::readFirstJob(S, std::move(packs));
    job.writeFailed.clear();
    host::RowReplacement replacement(S, std::move(job));
    if (!replacement.read()) return replacement.result() == host::ReplaceResult::NotFound;
    return replacement.write();
}

}  // namespace globalmasters
