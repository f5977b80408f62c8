#include "host/config/Grid.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "stock/PromotionLayouts.h"
#include "stock/Promotions.h"
#include "stock/SysSTKCalcComboPerc.h"

namespace stock {

namespace {

host::ReplaceJob comboJob(const host::Server& S, const std::string& comboNo) {
    const std::string where = promo::keyOf(S.RemoteTrigger, "ComboNo", comboNo);

    host::ReplaceTable header = promo::table(layouts::STKComboHdr, where, "SQL Error Reading STKComboHdr: ");
    header.firstRowOnly = true;
    header.notFound = host::tagged(S, " - Source Combo Header NOT Found : " + comboNo);

    host::ReplaceTable lines = promo::table(layouts::STKComboDet, where, "SQL Error Reading STKComboDet: ");
    lines.orderBy = "[StockCode], [LinkCode]";
    lines.notFound = host::tagged(S, " - Source Combo Details NOT Found : " + comboNo);

    host::ReplaceJob job;
    job.tables = {std::move(header), std::move(lines)};
    // A combo head office no longer has (or has without lines) must not go on selling at the
    // tills; one head office could not be asked about stays until it can.
    job.whenEmpty = host::WhenSourceEmpty::ClearTargetRows;
    return job;
}

}  // namespace

bool stkcx_Process(host::Server& S) {
    host::TriggerRecord& t = S.RemoteTrigger;
    t.ReturnMsg.clear();
    const std::string comboNo = t.DocNo;
    if (!promo::numberFromDocNo(S, "Combo")) return false;
    host::ReplaceJob job = comboJob(S, comboNo);
    if (t.TxTp == "STKCXD") return promo::removeAll(S, job);

    host::RowReplacement combo(S, std::move(job));
    if (!combo.read() || !combo.write()) return false;
    // The combo as head office priced it is what the store holds when the recalculation cannot
    // run; the operator learns why from the log, the trigger is done all the same.
    ComboPerc recalculation(S);
    if (!recalculation.scmb_CalcComboPerc(*host::wholeNumber(comboNo)))
        host::svr_WriteLog(S, host::tagged(S, " - Combo Recalculation NOT Done : " + recalculation.message()));
    promo::tellOfflineTills(S, "STKCXA", comboNo, "Range Combo Promotion");
    return true;
}

}  // namespace stock
