#include <exception>

#include "globalmasters/GSMLayouts.h"
#include "globalmasters/GlobalStockMaster.h"
#include "host/copy/ReplaceRows.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/AuditRow.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/Upsert.h"

namespace globalmasters {

using namespace host;

namespace {

// The store keeps these of an item it already holds; head office's values only reach a new one.
Upsert itemUpsert() {
    Upsert upsert(layouts::GSMMaster, {"StockCode", "LinkCode"});
    upsert.keepLocal({"StockType",     "CustomVATRate", "LoyaltyPnts", "SizeItem",    "ListCostExcl",  "ListCostIncl",
                      "BinLocation",   "UNIPin",        "DispatchWH",  "SellByDays",  "ShelfLifeDays", "OEMNumber",
                      "KitCostFactor", "Notes",         "ExpressItem", "BinLocMax",   "BinLocRate",    "OnlineURL",
                      "WooID",         "AutoPurOrder",  "BOMItem",     "BeverageItem"});
    return upsert;
}

std::string itemNamed(const TriggerRecord& T) { return "[" + T.StockCode + "] Link[" + T.LinkCode + "]"; }

// A head-office read of the item's own rows. One that fails fails the row with `failure` and
// the database's words: nothing of the item may be written from a partial picture of it.
bool readItem(Server& S, db::Query& q, const std::string& sql, const std::string& failure) {
    const ReadStatus read = readQuery(q, S.gData.RemoteDB, sql);
    if (read) return true;
    S.RemoteTrigger.ReturnMsg = failure + "\r" + read.message;
    svr_WriteLog(S, S.RemoteTrigger.ReturnMsg);
    return false;
}

// The item's rows of one head-office table on remQuery2.
bool readItemRows(Server& S, const std::string& table, const std::string& routine) {
    return readItem(S, S.gData.remQuery2,
                    batchText({"SELECT * FROM " + table + " WITH (NOLOCK) ",
                               " WHERE StockCode = " + quoted(S.RemoteTrigger.StockCode)}),
                    "[" + routine + "] - ERROR Reading " + table + " - " + itemNamed(S.RemoteTrigger));
}

}  // namespace

// Every link code of the stock code, kits first.
bool gsmms_GetSourceData(Server& S) {
    const TriggerRecord& T = S.RemoteTrigger;
    db::Query& q = S.gData.remQuery1;
    if (!readItem(S, q,
                  batchText({"SELECT * FROM GSMMaster WITH (NOLOCK) ", " WHERE [StockCode] = " + quoted(T.StockCode),
                             " ORDER BY [StockType] DESC"}),
                  "[gsmms_GetSourceData] - ERROR Reading GSMMaster - " + itemNamed(T)))
        return false;
    if (q.recordCount() > 0) return true;
    svr_WriteLog(S, "[" + T.TxTp + "] - Source Data not Found : " + T.StockCode + "/" + T.LinkCode);
    S.RemoteTrigger.ReturnMsg = "Source Data NOT FOUND";
    return false;
}

// The kit's components become exactly head office's: a component head office dropped goes.
bool gsmms_Write_KitMaster(Server& S) {
    if (!readItemRows(S, "GSMKitMaster", "gsmms_Write_KitMaster")) return false;
    ReplaceTable kit;
    kit.table = "GSMKitMaster";
    kit.where = keyWhere({{"StockCode", S.RemoteTrigger.StockCode}});
    kit.columns = replaceColumns(layouts::GSMKitMaster);
    sfg_AddSQL(S, replaceDeleteSql(kit));
    db::Query& rows = S.gData.remQuery2;
    for (rows.first(); !rows.eof(); rows.next()) sfg_AddSQL(S, replaceInsertSql(kit, rows));
    return true;
}

// Split codes belong to the stock code; the store keeps any that head office does not list.
bool gsmms_Write_SplitCodes(Server& S) {
    if (!readItemRows(S, "GSMMstSplitCodes", "gsmms_Write_SplitCodes")) return false;
    Upsert upsert(layouts::GSMMstSplitCodes, {"StockCode", "SplitCode"});
    db::Query& rows = S.gData.remQuery2;
    for (rows.first(); !rows.eof(); rows.next()) sfg_AddSQL(S, upsert.sql(rows));
    return true;
}

// The item's statements in batch 1: every link code, the kit's components, the split codes and
// the audit row.
bool gsmms_AddItemSQL(Server& S) {
    const TriggerRecord& T = S.RemoteTrigger;
    sfg_ClearSQL(S);
    svr_ClearAudit(S);
    S.AuditRow.ModCode = "GSM";
    S.AuditRow.FormCode = "GSMMST";
    S.AuditRow.StockCode = T.StockCode;
    S.AuditRow.DTODate = sfg_GetToday(S, 0);
    S.AuditRow.DTOTime = sfg_GetTimeNow(S);
    S.AuditRow.DTOUser = S.ProgramUser;
    S.AuditRow.DTOMacID = S.MachineID;
    try {
        Upsert upsert = itemUpsert();
        bool kit = false, splitCodes = false;
        db::Query& rows = S.gData.remQuery1;
        for (rows.first(); !rows.eof(); rows.next()) {
            sfg_AddSQL(S, upsert.sql(rows));
            kit = kit || (rows.text("StockType") == "K" && rows.text("KitFunction") == "1");
            splitCodes = splitCodes || rows.text("SplitCodeItem") == "Y";
        }
        // Components and split codes are the stock code's, not a link code's: once per item.
        if ((kit && !gsmms_Write_KitMaster(S)) || (splitCodes && !gsmms_Write_SplitCodes(S))) {
            sfg_ClearSQL(S);
            return false;
        }
    } catch (const std::exception& e) {
        // A head-office row the store's layout cannot take: nothing of the item may run.
        sfg_ClearSQL(S);
        S.RemoteTrigger.ReturnMsg = "[gsmms_UpsertStockItem] - " + itemNamed(T) + "\r" + e.what();
        svr_WriteLog(S, S.RemoteTrigger.ReturnMsg);
        return false;
    }
    S.AuditRow.FieldName = "INSERT/UPDATE";
    S.AuditRow.FieldDesc = "INSERT/UPDATE STOCK ITEM";
    svr_AddAuditSQL(S);
    return true;
}

// Every link code, the kit's components, the split codes and the audit row commit together or
// not at all.
bool gsmms_UpsertStockItem(Server& S) {
    if (!gsmms_AddItemSQL(S)) return false;
    if (S.gData.vlx_ExecSQL(1)) return true;
    // The executor has reported the refused batch; the row carries the database's words.
    S.RemoteTrigger.ReturnMsg = S.LastErrorText;
    return false;
}

bool gsmms_Process(Server& S) {
    bool ok = gsmms_GetSourceData(S) && gsmms_UpsertStockItem(S);
    S.gData.remQuery1.close();
    S.gData.remQuery2.close();
    return ok;
}

}  // namespace globalmasters
