#include "icdocs/SysTOLM_GSMICRanging.h"

#include <exception>
#include <string>
#include <vector>

#include "host/config/SysParameters.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TSvrTrig.h"
#include "host/writers/TSysAudit.h"
#include "host/writers/Upsert.h"
#include "icdocs/RangingLayouts.h"
#include "platform/os/Format.h"

namespace icdocs {

using host::quoted;
using host::Server;

namespace {

// The branch keeps these through a range update: its costs, bin locations, notes and the
// columns only the branch maintains.
host::Upsert masterUpsert(const std::string& co, const std::string& branch) {
    host::Upsert u(ranging::STKMaster, {"CO", "Branch", "StockCode", "LinkCode"});
    u.fix("CO", co).fix("Branch", branch);
    u.keepLocal({"StockType", "Binlocation", "LastCostExcl", "LastCostIncl", "AvgCostExcl", "AvgCostIncl",
                 "BuyCostExcl", "BuyCostIncl", "RebateAvgExcl", "RebateLastExcl", "ExpressItem", "BinlocMax",
                 "BinlocRate", "TareWeight", "LoyaltyPnts", "KitCostFactor", "SellByDays", "UNIPin", "DispatchItem",
                 "DispatchWH", "ShelfLifeDays", "ListCostExcl", "ListCostIncl", "CustomVATRate", "Notes",
                 "TileBatchTrack", "SizeItem", "OEMNumber", "WooID", "OnlineURL", "AutoPurOrder", "BOMItem",
                 "BeverageItem"});
    return u;
}

host::Upsert priceUpsert(Server& S, const std::string& co, const std::string& branch) {
    host::Upsert u(ranging::STKPrice, {"CO", "Branch", "StockCode", "LinkCode", "PriceCode"});
    // The version is the program's that wrote the price, not head office's.
    u.fix("CO", co).fix("Branch", branch).fix("Version", S.ProgramVersion);
    // A branch's own prices and margins stay; only what describes the price follows.
    u.updateJust({"Description", "FromDate", "ToDate", "DTODate", "DTOTime", "DTOUser", "DTOMacID"});
    return u;
}

host::Upsert barcodeUpsert(const std::string& co, const std::string& branch) {
    host::Upsert u(ranging::STKAltBarcodes, {"CO", "Branch", "StockCode", "LinkCode", "Barcode"});
    u.fix("CO", co).fix("Branch", branch);
    return u;
}

host::Upsert kitUpsert(const std::string& co, const std::string& branch, const std::string& stockCode) {
    host::Upsert u(ranging::STKKitMaster, {"CO", "Branch", "StockCode", "KitStockCode", "KitLinkCode"});
    u.fix("CO", co).fix("Branch", branch).fix("StockCode", stockCode);
    return u;
}

host::Upsert splitUpsert(const std::string& co, const std::string& branch, const std::string& stockCode) {
    host::Upsert u(ranging::STKMstSplitCodes, {"CO", "Branch", "StockCode", "SplitCode"});
    u.fix("CO", co).fix("Branch", branch).fix("StockCode", stockCode);
    return u;
}

// A new item's balance in the ranging warehouse starts empty; a balance the branch already
// holds keeps its quantities.
host::Upsert balanceUpsert(Server& S, const std::string& co, const std::string& branch, const std::string& stockCode) {
    const std::string today = host::sfg_GetToday(S, 0), now = host::sfg_GetTimeNow(S);
    host::Upsert u = host::tables::newBalance(S, ranging::STKBalance, co, branch, stockCode, today, now);
    u.fix("Wh", S.gicrg_WH);
    u.updateJust({"AP"});
    return u;
}

// Both databases get the same statement.
void addBoth(Server& S, const std::string& sql) {
    host::sfg_AddSQL(S, sql);
    host::sfg_AddSQL2(S, sql);
}

void clearBoth(Server& S) {
    host::sfg_ClearSQL(S);
    host::sfg_ClearSQL2(S);
}

std::string lines(const std::vector<std::string>& parts) { return host::batchText(parts); }

// A head-office read of the ranging; a failure leaves the routine's text in gicrg_ErrorText.
bool readHeadOffice(Server& S, db::Query& q, const std::string& sql, const std::string& failure) {
    const host::ReadStatus read = host::readQuery(q, S.gData.RemoteDB, sql);
    if (!read) S.gicrg_ErrorText = failure + "\r" + read.message;
    return read.ok;
}

// The record writers of one add or range update.
struct Writers {
    host::TSvrTrig trig;
    host::TSysAudit audit;
};

const db::Query& source(Server& S) { return S.gData.remQuery1; }
std::string sourceText(Server& S, const char* column) { return source(S).text(column); }

bool gicrg_AddServerTrigger(Server& S, Writers& w, const std::string& co, const std::string& branch,
                            const std::string& txTp, const std::string& stockCode, const std::string& linkCode,
                            const std::string& description, const std::string& priceCode, const std::string& text1) {
    w.trig.Prepare();
    w.trig.zCO = co;
    w.trig.zBranch = branch;
    w.trig.zTxTp = txTp;
    w.trig.zStockCode = stockCode;
    w.trig.zLinkCode = linkCode;
    w.trig.zDescription1 = description;
    w.trig.zPriceCode = priceCode;
    w.trig.zText1 = text1;
    std::string result = w.trig.GenerateSQL();
    if (result != "0") {
        S.gicrg_ErrorText = result;
        return false;
    }
    host::sfg_AddSQL(S, w.trig.zReturnSQL);
    return true;
}

bool gicrg_AddAudit(Server& S, Writers& w, const std::string& co, const std::string& branch) {
    w.audit.Prepare();
    w.audit.zCO = S.gicrg_CO;
    w.audit.zBranch = branch;
    w.audit.zMODCode = "GSM";
    w.audit.zFormCode = S.gicrg_AuditFormCode;
    w.audit.zStockCode = S.gicrg_StockCode;
    w.audit.zLinkCode = S.gicrg_LinkCode;
    w.audit.zDescription1 = S.gicrg_Description1;
    w.audit.zFieldName = w.audit.zFieldDesc = S.gicrg_AuditField;
    w.audit.zNewText = S.gicrg_AuditText;
    w.audit.zDTODate = host::sfg_GetToday(S, 0);
    w.audit.zDTOTime = host::sfg_GetTimeNow(S);
    w.audit.zDTOUser = "GRVRange";
    w.audit.zDTOMacID = "Kelvaro";
    std::string result = w.audit.GenerateSQL();
    if (result != "0") {
        S.gicrg_ErrorText = "Error Writing SysAudit : " + result;
        return false;
    }
    host::sfg_AddSQL(S, w.audit.zReturnSQL);
    return true;
}

bool audit(Server& S, Writers& w, const std::string& co, const std::string& branch, const char* form,
           const std::string& text) {
    S.gicrg_AuditFormCode = form;
    S.gicrg_AuditField = "RANGE";
    S.gicrg_AuditText = text + branch;
    return gicrg_AddAudit(S, w, co, branch);
}

bool gicrg_AddPrice(Server& S, Writers& w, const std::string& co, const std::string& branch) {
    auto& q = S.gData.remQuery3;
    if (!readHeadOffice(S, q,
                        lines({"SELECT * FROM GSMPrice WITH (NOLOCK) ",
                               " WHERE StockCode = " + quoted(sourceText(S, "StockCode")),
                               " AND LinkCode = " + quoted(sourceText(S, "LinkCode")),
                               " AND PriceCode = " + quoted(S.gicrg_PriceCode)}),
                        "[gicrg_AddPrice] SQL Error on Table: GSMPrice :-"))
        return false;
    if (q.eof()) return true;
    host::Upsert u = priceUpsert(S, co, branch);
    u.fix("PriceCode", S.gicrg_PriceCode);
    addBoth(S, u.sql(q));
    return audit(S, w, co, branch, "GSMSPA", "Range Price to Branch : ");
}

bool gicrg_AddAltBarcodes(Server& S, Writers& w, const std::string& co, const std::string& branch) {
    auto& q = S.gData.remQuery12;
    if (!readHeadOffice(S, q,
                        lines({"SELECT * FROM GSMAltBarcodes WITH (NOLOCK) ",
                               " WHERE StockCode = " + quoted(sourceText(S, "StockCode")),
                               " AND LinkCode = " + quoted(sourceText(S, "LinkCode"))}),
                        "[gicrg_AddAltBarcodes] SQL Error on Table: GSMAltBarcodes :-"))
        return false;
    if (q.eof()) return true;
    host::Upsert u = barcodeUpsert(co, branch);
    for (q.first(); !q.eof(); q.next()) {
        addBoth(S, u.sql(q));
        if (S.gicrg_Mode == 1 &&
            !gicrg_AddServerTrigger(S, w, co, branch, "STKABC", q.text("StockCode"), q.text("LinkCode"),
                                    q.text("Description1"), "", q.text("BarCode")))
            return false;
    }
    return audit(S, w, co, branch, "GSMABC", "Range Alt. Barcodes to Branch : ");
}

// A head-office read whose failure is reported at once (the system error report) and stops
// the call with the routine's text in gicrg_ErrorText.
bool readReported(Server& S, db::Query& q, const std::string& sql, const char* table, const char* program,
                  const char* routine) {
    const host::ReadReport report = host::tableReadReport(table, routine, program);
    const host::ReadStatus read = host::readQueryReported(S, report, q, S.gData.RemoteDB, sql);
    if (!read) S.gicrg_ErrorText = "[" + std::string(routine) + "] " + report.text + read.message;
    return read.ok;
}

// Kit and split-code rows: a read that fails stops the ranging rather than leave the branch
// an item without its components.
bool rangeChildren(Server& S, db::Query& q, const char* table, const char* routine, const std::string& sql,
                   const host::Upsert& u) {
    if (!readReported(S, q, sql, table, "SysGSMRanging", routine)) return false;
    for (q.first(); !q.eof(); q.next()) addBoth(S, u.sql(q));
    return true;
}

bool gicrg_RangeKitItems(Server& S, const std::string& co, const std::string& branch) {
    std::string code = sourceText(S, "StockCode");
    return rangeChildren(S, S.gData.remQuery4, "GSMKitMaster", "gicrg_RangeKitItems",
                         lines({"SELECT * FROM GSMKitMaster WITH (NOLOCK) ", " WHERE StockCode = " + quoted(code)}),
                         kitUpsert(co, branch, code));
}

bool gicrg_RangeSplitCodes(Server& S, const std::string& co, const std::string& branch) {
    std::string code = sourceText(S, "StockCode");
    return rangeChildren(S, S.gData.remQuery5, "GSMMstSplitCodes", "gicrg_RangeSplitCodes",
                         lines({"SELECT * FROM GSMMstSplitCodes WITH (NOLOCK) ", " WHERE StockCode = " + quoted(code)}),
                         splitUpsert(co, branch, code));
}

bool gicrg_AddBalance(Server& S, const std::string& co, const std::string& branch) {
    addBoth(S, balanceUpsert(S, co, branch, sourceText(S, "StockCode")).sql());
    return true;
}

// The steps after the stock master row that an add and a range update share.
bool childSteps(Server& S, Writers& w, const std::string& co, const std::string& branch) {
    const std::string type = sourceText(S, "StockType");
    if (type == "K" && !gicrg_RangeKitItems(S, co, branch)) return false;
    if (sourceText(S, "SplitCodeItem") == "Y" && !gicrg_RangeSplitCodes(S, co, branch)) return false;
    if (type != "P" && (!gicrg_AddPrice(S, w, co, branch) || !gicrg_AddAltBarcodes(S, w, co, branch))) return false;
    return gicrg_AddBalance(S, co, branch);
}

// Head office first; the store only once head office holds the rows, so that the branch
// never has an item its head office does not know.
bool runBoth(Server& S) {
    if (!S.gData.rem_ExecSQL(1)) {
        host::sfg_ClearSQL2(S);
        S.gicrg_ErrorText = "[gicrg_UpdateRange] Head Office Update Failed : " + S.LastErrorText;
        return false;
    }
    if (!S.gData.vlx_ExecSQL(2)) {
        S.gicrg_ErrorText = "[gicrg_UpdateRange] Store Update Failed : " + S.LastErrorText;
        return false;
    }
    return true;
}

// Builds every statement first and runs nothing when a step fails.
template <class Steps>
bool buildAndRun(Server& S, Steps steps) {
    clearBoth(S);
    Writers w{host::TSvrTrig(S, S.gData.Vorlane.get()), host::TSysAudit()};
    if (!steps(w)) {
        clearBoth(S);
        return false;
    }
    return runBoth(S);
}

bool gicrg_AddStockItem(Server& S, const std::string& co, const std::string& branch) {
    return buildAndRun(S, [&](Writers& w) {
        host::Upsert u = masterUpsert(co, branch);
        host::sfg_AddSQL(S, u.insertSql(source(S)));
        // The branch may hold the item although head office does not: never a second row.
        host::sfg_AddSQL2(S, u.sql(source(S)));
        if (!childSteps(S, w, co, branch)) return false;
        if (sourceText(S, "StockType") != "P" &&
            !gicrg_AddServerTrigger(S, w, co, branch, "STKSPA", sourceText(S, "StockCode"),
                                    sourceText(S, "LinkCode"), sourceText(S, "Description1"), S.gicrg_PriceCode, ""))
            return false;
        return audit(S, w, co, branch, "GSMRGA", "Range to Branch : ");
    });
}

bool gicrg_UpdateStockItem(Server& S, Writers& w, const std::string& co, const std::string& branch) {
    const host::Upsert master = masterUpsert(co, branch);
    // Head office updates the row it found, under the link code the caller asked for; the
    // store's row is found by the global row's own codes.
    host::sfg_AddSQL(S, master.updateSql(source(S), " WHERE [RecID] = " + host::quotedInteger(S.gicrg_RecID)));
    host::sfg_AddSQL2(S, master.sql(source(S)));
    if (!childSteps(S, w, co, branch)) return false;
    return audit(S, w, co, branch, "GSMRGU", "Range Update to Branch : ");
}

bool gicrg_Update_Ranged_Items(Server& S, const std::string& stockCode, const std::string& linkCode) {
    auto& q = S.gData.remQuery2;
    if (!readHeadOffice(S, q,
                        lines({"SELECT RecID, CO, Branch, StockType, Status ", " FROM STKMaster WITH (NOLOCK) ",
                               " WHERE CO = " + quoted(S.gicrg_CO), " AND Branch = " + quoted(S.gicrg_Branch),
                               " AND StockCode = " + quoted(stockCode), " AND LinkCode = " + quoted(linkCode),
                               " ORDER BY CO, Branch, Units"}),
                        "[gicrg_Update_Ranged_Items] SQL Error on Table: STKMaster :-"))
        return false;
    if (q.eof()) return true;
    return buildAndRun(S, [&](Writers& w) {
        for (q.first(); !q.eof(); q.next()) {
            S.gicrg_RecID = q.field("RecID").asInteger();
            if (!gicrg_UpdateStockItem(S, w, q.text("CO"), q.text("Branch"))) return false;
        }
        return true;
    });
}

// True when head office holds the row; failed tells a read that broke.
bool gicrg_FindStockItem(Server& S, const std::string& co, const std::string& branch, const std::string& stockCode,
                         const std::string& linkCode, bool& failed) {
    auto& q = S.gData.remQuery2;
    failed = !readHeadOffice(S, q,
                             lines({"SELECT RecID FROM STKMaster WITH (NOLOCK) ", " WHERE CO = " + quoted(co),
                                    " AND Branch = " + quoted(branch), " AND StockCode = " + quoted(stockCode),
                                    " AND LinkCode = " + quoted(linkCode)}),
                             "[gicrg_FindStockItem] SQL Error on Table: STKMaster :-");
    if (failed || q.eof()) return false;
    S.gicrg_RecID = q.field("RecID").asInteger();
    return true;
}

// Mode 1: the range update where head office has the item, the add where it has not.
bool rangeOne(Server& S, const std::string& stockCode, const std::string& linkCode, bool logSteps) {
    bool failed = false;
    if (logSteps) host::svr_WriteLog(S, "Finding Code on Global Stock Master : [" + linkCode + "]");
    bool found = gicrg_FindStockItem(S, S.gicrg_CO, S.gicrg_Branch, stockCode, linkCode, failed);
    if (failed) return false;
    if (found) {
        if (logSteps) host::svr_WriteLog(S, "Updating Global Stock Master Stock Item : [" + linkCode + "]");
        return gicrg_Update_Ranged_Items(S, stockCode, linkCode);
    }
    if (logSteps) host::svr_WriteLog(S, "Adding Global Stock Master Stock Item : [" + linkCode + "]");
    return gicrg_AddStockItem(S, S.gicrg_CO, S.gicrg_Branch);
}

bool gicrg_RangeParentCode(Server& S) {
    auto& q = S.gData.remQuery1;
    if (!readHeadOffice(S, q,
                        lines({"SELECT * FROM GSMMaster WITH (NOLOCK) ",
                               " WHERE [StockCode] = " + quoted(S.gicrg_StockCode), " ORDER BY [Units]"}),
                        "SQL Error Reading GSMMASTER : "))
        return false;
    if (q.eof()) {
        S.gicrg_ErrorText = "Parent Record NOT FOUND on GSMMASTER : " + S.gicrg_StockCode;
        return false;
    }
    host::svr_WriteLog(S, "Reading Global for parent code : [" + S.gicrg_StockCode + "]");
    // Every row is committed on its own: rows ranged before a failure stay ranged.
    for (q.first(); !q.eof(); q.next()) {
        std::string stockCode = q.text("StockCode"), linkCode = q.text("LinkCode");
        bool done = S.gicrg_Mode == 1 ? rangeOne(S, stockCode, linkCode, true)
                                      : gicrg_Update_Ranged_Items(S, stockCode, linkCode);
        if (!done) return false;
    }
    return true;
}

bool gicrg_ReadGlobalMaster(Server& S) {
    host::svr_WriteLog(S, "Reading Global Master File for code: [" + S.gicrg_StockCode + "]");
    auto& q = S.gData.remQuery1;
    // The global item is always the row with the blank link code.
    if (!readHeadOffice(S, q,
                        lines({"SELECT * FROM GSMMaster WITH (NOLOCK) ",
                               " WHERE StockCode = " + quoted(S.gicrg_StockCode), " AND LinkCode = " + quoted("")}),
                        "SQL Error Reading GSMMaster : "))
        return false;
    if (q.eof()) {
        q.close();
        S.gicrg_ErrorText = "GSM Master Record NOT FOUND";
        return false;
    }
    S.gicrg_StockType = q.text("StockType");
    S.gicrg_Description1 = q.text("Description1");
    return true;
}

// The branch's stock of the item: the first non-zero on-hand of any warehouse and link code,
// 0 when every balance row is empty. Stock in one warehouse is stock, however many others are
// empty. False when the read fails.
bool gicrg_GetOnHand(Server& S, const std::string& co, const std::string& branch, const std::string& stockCode,
                     double& onHand) {
    db::Query q;
    onHand = 0;
    if (!readReported(S, q,
                      lines({"SELECT OnHand FROM STKBalance WITH (NOLOCK) ", " WHERE CO = " + quoted(co),
                             " AND Branch = " + quoted(branch), " AND StockCode = " + quoted(stockCode),
                             " AND OnHand <> 0"}),
                      "STKBalance", "SysSTKRanging", "gicrg_GetOnHand"))
        return false;
    if (!q.eof()) onHand = q.field("OnHand").asFloat();
    return true;
}

// Whether the item has stock transactions at the branch; false when the read fails.
bool gicrg_FindTxans(Server& S, const std::string& co, const std::string& branch, const std::string& stockCode,
                     bool& found) {
    db::Query q;
    found = false;
    if (!readReported(S, q,
                      lines({"SELECT COUNT(*) as [Txans] FROM STKTxan WITH (NOLOCK) ", " WHERE [CO] = " + quoted(co),
                             "   AND [Branch] = " + quoted(branch), "   AND [StockCode] = " + quoted(stockCode)}),
                      "STKTxan", "SysSTKRanging", "gicrg_FindTxans"))
        return false;
    found = !q.eof() && q.field("Txans").asInteger() > 0;
    return true;
}

// Every row of the item at the branch, all link codes; the split codes stay, as ranging the
// item again reuses them.
void gicrg_DeleteStockItem(Server& S, const std::string& co, const std::string& branch, const std::string& stockCode) {
    for (const char* table : {"STKMaster", "STKPrice", "STKBalance", "STKBalHist", "STKKitMaster", "STKAltBarcodes"})
        host::sfg_AddSQL(S, lines({std::string("DELETE FROM ") + table + " ", " WHERE CO = " + quoted(co),
                                   " AND Branch = " + quoted(branch), " AND StockCode = " + quoted(stockCode)}));
}

// Mode 3: withdraws the item from the branch at head office, in one transaction with the
// "STKMSD" row that carries the change to the branch and the audit row. An item the branch
// still stocks is marked "D", one with history "X"; any other loses its stock rows. A read
// that fails stops the call before anything is written: a failed read is no licence to delete.
bool gicrg_DeRange_Item(Server& S, const std::string& stockCode, const std::string& linkCode,
                        const std::string& stockType) {
    const std::string& co = S.gicrg_CO;
    const std::string& branch = S.gicrg_Branch;
    auto& q = S.gData.remQuery2;
    if (!readHeadOffice(S, q,
                        lines({"SELECT [RecID], [Description1] FROM STKMaster WITH (NOLOCK)", " WHERE [CO] = " + quoted(co),
                               "   AND [Branch] = " + quoted(branch), "   AND [StockCode] = " + quoted(stockCode)}),
                        "[gicrg_DeRange_Item] SQL Error on Table: STKMaster :-"))
        return false;
    if (q.eof()) {
        S.gicrg_ErrorText = "Item NOT Ranged at Branch : " + branch;
        return false;
    }
    const long long recID = q.field("RecID").asInteger();

    host::sfg_ClearSQL(S);
    Writers w{host::TSvrTrig(S, S.gData.Vorlane.get()), host::TSysAudit()};
    double onHand = 0;
    bool history = false;
    if (!gicrg_GetOnHand(S, co, branch, stockCode, onHand)) return false;
    if (onHand == 0 && !gicrg_FindTxans(S, co, branch, stockCode, history)) return false;
    if (onHand != 0 || history) {
        // A parent code is withdrawn with every row of its code; any other item by the row read.
        std::string where = stockType == "P" ? lines({" WHERE [CO] = " + quoted(co), "   AND [Branch] = " + quoted(branch),
                                                      "   AND [StockCode] = " + quoted(stockCode)})
                                             : " WHERE [RecID] = " + quoted(std::to_string(recID));
        host::sfg_AddSQL(S, lines({"UPDATE STKMaster SET ", " [Status] = " + quoted(onHand != 0 ? "D" : "X"), where}));
    } else {
        gicrg_DeleteStockItem(S, co, branch, stockCode);
    }
    if (!gicrg_AddServerTrigger(S, w, co, branch, "STKMSD", stockCode, linkCode, "", "", "") ||
        !audit(S, w, co, branch, "GSMRGD", "De-Range from Branch : ")) {
        // Nothing of a de-range may run later with another call's batch.
        host::sfg_ClearSQL(S);
        return false;
    }
    if (!S.gData.rem_ExecSQL(1)) {
        S.gicrg_ErrorText = "[gicrg_DeRange_Item] Head Office Update Failed : " + S.LastErrorText;
        return false;
    }
    return true;
}

bool updateRange(Server& S) {
    S.gicrg_RecID = 0;
    S.gicrg_StockType.clear();
    S.gicrg_ErrorText.clear();
    S.gicrg_PriceCode = host::sld_GetParam(S, "CO", 33);
    if (os::trim(S.gicrg_PriceCode).empty()) S.gicrg_PriceCode = host::sld_GetParam(S, "BRANCH", 6);
    std::string error;
    S.gicrg_WH = host::LoadParameters(S, S.gicrg_CO, S.gicrg_Branch, "", "", 1, &error);
    if (!error.empty()) {
        S.gicrg_ErrorText = "[gicrg_UpdateRange] SQL Error on Table: SYSPARAMETER :-\r" + error;
        return false;
    }
    if (!gicrg_ReadGlobalMaster(S)) return false;

    switch (S.gicrg_Mode) {
    case 1:
        if (os::trim(S.gicrg_CO).empty() || os::trim(S.gicrg_Branch).empty()) {
            S.gicrg_ErrorText =
                "[gicrg_UpdateRange] ERROR : Company/Branch Code is Blank : Stock Code : " + S.gicrg_StockCode;
            return false;
        }
        if (S.gicrg_StockType == "P") {
            host::svr_WriteLog(S, "Ranging for Parent code : [" + S.gicrg_StockCode + "]");
            return gicrg_RangeParentCode(S);
        }
        host::svr_WriteLog(S, "Ranging for Normal code : [" + S.gicrg_StockCode + "]");
        return rangeOne(S, S.gicrg_StockCode, S.gicrg_LinkCode, false);
    case 2:
        if (S.gicrg_StockType == "P") return gicrg_RangeParentCode(S);
        return gicrg_Update_Ranged_Items(S, S.gicrg_StockCode, S.gicrg_LinkCode);
    case 3:
        if (os::trim(S.gicrg_Branch).empty()) {
            S.gicrg_ErrorText = "ERROR : Branch Code is Blank";
            return false;
        }
        return gicrg_DeRange_Item(S, S.gicrg_StockCode, S.gicrg_LinkCode, S.gicrg_StockType);
    default:
        return true;
    }
}

}  // namespace

bool gicrg_UpdateRange(Server& S) {
    try {
        return updateRange(S);
    } catch (const std::exception& e) {
        // A source row that cannot be turned into statements (a column the master lacks, a
        // number that is none): nothing of the step was run.
        clearBoth(S);
        S.gicrg_ErrorText = std::string("[gicrg_UpdateRange] ") + e.what();
        return false;
    }
}

}  // namespace icdocs
