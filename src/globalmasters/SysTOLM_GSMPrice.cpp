#include "globalmasters/GSMLayouts.h"
#include "globalmasters/GlobalStockMaster.h"
#include "host/copy/Layouts.h"
#include "host/copy/ReplaceRows.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/AuditRow.h"
#include "host/writers/SqlBatch.h"

namespace globalmasters {

using namespace host;

namespace {

const char* const ReadError = "SQL Error reading GSMPrice\r";

std::string priceKey(const TriggerRecord& T) {
    return keyWhere({{"StockCode", T.StockCode}, {"LinkCode", T.LinkCode}, {"PriceCode", T.PriceCode}});
}

// Head office's price of the trigger's key, and its Excl.
bool gsmsp_GetSourceData(Server& S, RowReplacement& price, double& headPrice) {
    if (!price.read()) {
        if (price.result() == ReplaceResult::NotFound)
            S.RemoteTrigger.ReturnMsg = "[SysTOLM_GSMPrice - gsmsp_GetSourceData] : Source Data NOT FOUND";
        return false;
    }
    headPrice = price.rows().field("Excl").asFloat();
    return true;
}

// The store's price of the key: Excl, 0 when it has none.
bool gsmsp_Find_TargetData(Server& S, double& storePrice) {
    db::Query& q = S.gData.vLoadQuery1;
    const ReadStatus read =
        readQuery(q, S.gData.Vorlane, "SELECT * FROM GSMPrice WITH (NOLOCK) " + priceKey(S.RemoteTrigger));
    if (!read) {
        S.RemoteTrigger.ReturnMsg = ReadError + read.message;
        svr_WriteLog(S, S.RemoteTrigger.ReturnMsg);
        return false;
    }
    if (q.recordCount() > 0) storePrice = q.field("Excl").asFloat();
    return true;
}

// The store's row of the key goes, head office's comes, and the audit row records the change:
// all three in one transaction.
bool gsmsp_WriteTargetData(Server& S, RowReplacement& price, double storePrice, double headPrice) {
    const TriggerRecord& T = S.RemoteTrigger;
    svr_ClearAudit(S);
    AuditRowFields& a = S.AuditRow;
    a.StockCode = T.StockCode;
    a.LinkCode = T.LinkCode;
    a.ModCode = "GSM";
    a.FormCode = "GSMPRC";
    a.Account = T.PriceCode;
    a.DTODate = sfg_GetToday(S, 0);
    a.DTOTime = sfg_GetTimeNow(S);
    a.DTOUser = S.ProgramUser;
    a.DTOMacID = S.MachineID;
    a.FieldName = "PRICE";
    a.FieldDesc = "ADD/UPDATE SELLING PRICE : " + T.PriceCode;
    a.OldValue = storePrice;
    a.NewValue = headPrice;
    price.job().statementsAfter.push_back(svr_AuditSQL(S));
    if (price.write()) return true;
    if (S.RemoteTrigger.ReturnMsg.empty()) S.RemoteTrigger.ReturnMsg = S.LastErrorText;
    return false;
}

}  // namespace

// A price the store set itself (Excl not 0) is never overwritten: head office's price only
// fills a key the store has no price for, or a price of 0.
bool gsmsp_Process(Server& S) {
    const TriggerRecord& T = S.RemoteTrigger;
    double storePrice = 0, headPrice = 0;

    ReplaceTable prices;
    prices.table = "GSMPrice";
    prices.where = priceKey(T);
    prices.columns = replaceColumns(layouts::GSMPrice);
    prices.readError = ReadError;
    prices.firstRowOnly = true;
    ReplaceJob job;
    job.tables.push_back(std::move(prices));
    job.notFound =
        "[" + T.TxTp + "] - Source Data not Found : [" + T.StockCode + "/" + T.LinkCode + "] - " + T.PriceCode;
    RowReplacement price(S, std::move(job));

    bool ok = gsmsp_GetSourceData(S, price, headPrice) && gsmsp_Find_TargetData(S, storePrice) &&
              (storePrice != 0 || gsmsp_WriteTargetData(S, price, storePrice, headPrice));
    S.gData.vLoadQuery1.close();
    return ok;
}

}  // namespace globalmasters
