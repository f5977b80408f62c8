/*
 * Replaces or removes one variant promotion, header and lines together in one job, both picked by
 * the same key from the trigger's DocNo.
 */
#include "host/server/Server.h"
#include "stock/PromotionLayouts.h"
#include "stock/Promotions.h"

namespace stock {

bool stkvx_Process(host::Server& S) {
    host::TriggerRecord& t = S.RemoteTrigger;
    t.ReturnMsg.clear();
    const std::string number = t.DocNo;
    if (!promo::numberFromDocNo(S, "Variant Promotion")) return false;
    const std::string where = promo::keyOf(t, "VarPromNo", number);

    host::ReplaceTable header = promo::table(layouts::STKVarPromHdr, where, "SQL Error Reading STKVarPromHdr : ");
    header.firstRowOnly = true;
    header.notFound = host::tagged(S, " - Source Variant Promo Header NOT Found : " + number);
    host::ReplaceTable lines = promo::table(layouts::STKVarPromDet, where, "SQL Error Reading STKVarPromDet : ");
    lines.notFound = host::tagged(S, " - Source Variant Promo Details NOT Found : " + number);
    host::ReplaceJob job;
    job.tables = {std::move(header), std::move(lines)};
    // With nothing at head office the store keeps its promotion; removal takes a trigger of its
    // own.
    job.whenEmpty = host::WhenSourceEmpty::KeepTargetRows;
    job.writeFailed = "SQL Error Writing Target Promo";
    // Returns before the replacement, so a removal never reaches the STKVXA notice below.
    if (t.TxTp == "STKVXD") return promo::removeAll(S, job);

    // The tills are told only after the replacement has succeeded.
    if (!host::replaceRows(S, std::move(job))) return false;
    promo::tellOfflineTills(S, "STKVXA", number, "Range Variant Promotion");
    return true;
}

}  // namespace stock
