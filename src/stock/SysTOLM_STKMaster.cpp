#include "stock/SysTOLM_STKMaster.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "host/config/SysParameters.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/AuditRow.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/SysOTLTriggers.h"
#include "host/writers/Upsert.h"
#include "stock/StockLayouts.h"
#include "stock/SysTOLM_STKCalcKitCosts.h"

namespace stock {

using host::quoted;

namespace {

// The columns a store works out or decides for itself: an existing item keeps them whatever
// head office sends (its type too). BeverageItem is always 'N' in a new row.
constexpr std::string_view KeptLocal[] = {"StockType",     "Binlocation",   "LastCostExcl",   "LastCostIncl",
                                          "AvgCostExcl",   "AvgCostIncl",   "RebateAvgExcl",  "RebateLastExcl",
                                          "ItemID",        "SellBelowCost", "BaseCostExcl",   "BaseCostIncl",
                                          "OnlineRange",   "BeverageItem"};

// One trigger of the stock master: a download of every link code of a stock code, or the
// removal of the item ("STKMSD"). Everything here is reset for each trigger.
class StockMaster {
public:
    explicit StockMaster(host::Server& server) : S(server), T(server.RemoteTrigger) {}

    bool stkms_Process();

private:
    bool stkms_Read_Warehouses();
    bool stkms_GetSourceData();
    bool stolm_stkms_Find_TargetData();
    bool stkms_UpsertStockItem();
    bool stkms_Write_KitMaster();
    bool stkms_Write_SplitCodes();
    void stkms_Write_WHBalance(host::Upsert& balance, const std::string& wh);
    bool STKMS_RangeKitItems();
    bool stkms_DeleteStockItem();
    bool stkms_CountTxan();
    bool stkms_GetOnhand();
    bool stolm_stkms_FindActiveKits();

    // "[" code "] Link[" link "]": how this unit names the trigger's item in its log lines.
    std::string itemTag() const { return "[" + T.StockCode + "] Link[" + T.LinkCode + "]"; }
    // A failure leaves a fresh message: the log line's text and the database's message.
    bool failWith(const std::string& logText, const std::string& error, host::LogKind kind, host::LogDir dir);
    // A read whose failure fails the item with `logText` and the database's words.
    bool readOrFail(host::DbLink& database, db::Query& q, const std::string& sql, const std::string& logText,
                    host::LogKind kind, host::LogDir dir, const host::TakeRows& take = {});
    // Keys of the store statements and reads.
    std::string whereItem(const std::string& co, const std::string& branch) const;
    // Where the removal's tests look: the stock branch, whose rows it removes, and the
    // trigger's branch, under which balances, transactions and kit rows are written. With a
    // shared stock branch the two differ, and stock held under either keeps the item.
    std::vector<std::pair<std::string, std::string>> testedBranches() const;

    host::Server& S;
    host::TriggerRecord& T;

    // Download.
    std::vector<std::string> warehouses_;
    std::vector<std::string> kitRows_, splitCodes_, sizeRows_;  // statements, read before any write

    // Removal.
    bool itemFound_ = false;
    bool hasTxans_ = false;
    bool activeKit_ = false;
    double onHand_ = 0;
};

bool StockMaster::failWith(const std::string& logText, const std::string& error, host::LogKind kind, host::LogDir dir) {
    host::svr_WriteLog(S, logText + (error.empty() ? "" : "\r" + error), kind, dir);
    T.ReturnMsg = error.empty() ? logText : logText + "\r" + error;
    return false;
}

bool StockMaster::readOrFail(host::DbLink& database, db::Query& q, const std::string& sql, const std::string& logText,
                             host::LogKind kind, host::LogDir dir, const host::TakeRows& take) {
    const host::ReadStatus read = host::readQuery(q, database, sql, take);
    return read || failWith(logText, read.message, kind, dir);
}

std::string StockMaster::whereItem(const std::string& co, const std::string& branch) const {
    return host::batchText({" WHERE [CO] = " + quoted(co), "   AND [Branch] = " + quoted(branch),
                  "   AND [StockCode] = " + quoted(T.StockCode)});
}

std::vector<std::pair<std::string, std::string>> StockMaster::testedBranches() const {
    std::vector<std::pair<std::string, std::string>> keys = {{S.LoginCO, S.SHSTK}};
    if (T.CO != S.LoginCO || T.Branch != S.SHSTK) keys.emplace_back(T.CO, T.Branch);
    return keys;
}

bool StockMaster::stkms_Process() {
    host::svr_ClearAudit(S);
    itemFound_ = false;
    host::AuditRowFields& audit = S.AuditRow;
    audit.ModCode = "STK";
    audit.FormCode = "STKMST";
    audit.StockCode = T.StockCode;
    audit.DTODate = host::sfg_GetToday(S, 0);
    audit.DTOTime = host::sfg_GetTimeNow(S);
    audit.DTOUser = S.ProgramUser;
    audit.DTOMacID = S.MachineID;

    bool result = false;
    if (T.TxTp != "STKMSD") {
        // Every read comes before the first write: a trigger that cannot see what it must
        // copy fails with the store as it was.
        if (!stkms_Read_Warehouses()) {
            result = false;
        } else if (!stkms_GetSourceData()) {
            result = false;
        } else {
            result = stkms_UpsertStockItem();
        }
    } else if (!stolm_stkms_Find_TargetData()) {
        T.ReturnMsg = "Target Data - SQL Read Error on Database";
        result = false;
    } else {
        // An item the store never had is already removed.
        result = itemFound_ ? stkms_DeleteStockItem() : true;
    }
    S.gData.vQuery12.close();
    S.gData.remQuery1.close();
    S.gData.remQuery2.close();
    S.gData.remQuery4.close();
    S.gData.vLoadQuery1.close();
    return result;
}

bool StockMaster::stkms_Read_Warehouses() {
    warehouses_.clear();
    db::Query& q = S.gData.vQuery12;
    // Without the list the item would miss balance rows in warehouses it belongs to.
    return readOrFail(S.gData.Vorlane, q,
                      host::batchText({"SELECT [WH] FROM SysWH WITH (NOLOCK)", " WHERE [CO] = " + quoted(T.CO),
                                       "   AND [Branch] = " + quoted(T.Branch), " ORDER BY [WH] "}),
                      "SQL Error reading SysWH ", host::LogKind::Info, host::LogDir::None, [&](db::Query& rows) {
                          for (rows.first(); !rows.eof(); rows.next()) warehouses_.push_back(rows.text("WH"));
                      });
}

bool StockMaster::stkms_GetSourceData() {
    db::Query& q = S.gData.remQuery1;
    // A read that failed says nothing about whether head office has the item.
    if (!readOrFail(S.gData.RemoteDB, q,
                    host::batchText({"SELECT * FROM STKMaster WITH (NOLOCK)", " WHERE [CO] = " + quoted(T.CO),
                                     "   AND [Branch] = " + quoted(T.Branch),
                                     "   AND [StockCode] = " + quoted(T.StockCode), " ORDER BY [StockType] DESC"}),
                    "[stkms_GetSourceData] - ERROR Reading STKMaster - " + itemTag(), host::LogKind::Error, host::LogDir::In))
        return false;
    if (q.recordCount() == 0) {
        host::svr_WriteLog(S, "[" + T.TxTp + "] - Source Data not Found : " + T.StockCode + "/" + T.LinkCode,
                           host::LogKind::Error, host::LogDir::In);
        T.ReturnMsg = "Source Data NOT FOUND";
        return false;
    }
    return true;
}

bool StockMaster::stkms_Write_KitMaster() {
    kitRows_.clear();
    db::Query& q = S.gData.remQuery2;
    if (!readOrFail(
            S.gData.RemoteDB, q,
            host::batchText({"SELECT * FROM STKKitMaster WITH (NOLOCK) ", " WHERE [CO] = " + quoted(T.CO),
                             "   AND [Branch] = " + quoted(T.Branch), "   AND [StockCode] = " + quoted(T.StockCode)}),
            "ERROR Reading STKKitMaster - " + itemTag(), host::LogKind::Info, host::LogDir::None))
        return false;
    // Head office without kit rows: the store keeps the ones it has.
    if (q.recordCount() == 0) return true;
    kitRows_.push_back("DELETE FROM STKKitMaster " + whereItem(T.CO, T.Branch));
    host::Upsert kit(layouts::STKKitMaster, {"CO", "Branch", "StockCode", "KitStockCode", "KitLinkCode"});
    kit.fix("CO", T.CO).fix("Branch", T.Branch);
    for (q.first(); !q.eof(); q.next()) kitRows_.push_back(kit.insertSql(q));
    return true;
}

bool StockMaster::stkms_Write_SplitCodes() {
    splitCodes_.clear();
    db::Query& q = S.gData.remQuery2;
    if (!readOrFail(
            S.gData.RemoteDB, q,
            host::batchText({"SELECT * FROM STKMstSplitCodes WITH (NOLOCK) ", " WHERE [CO] = " + quoted(T.CO),
                             "   AND [Branch] = " + quoted(T.Branch), "   AND [StockCode] = " + quoted(T.StockCode),
                             "   AND [LinkCode] = " + quoted(T.LinkCode)}),
            "[stkms_Write_SplitCodes] - ERROR Reading STKMstSplitCodes - " + itemTag(), host::LogKind::Error, host::LogDir::In))
        return false;
    // The split codes belong to the trigger's link code and are keyed by it.
    host::Upsert split(layouts::STKMstSplitCodes, {"CO", "Branch", "StockCode", "LinkCode", "SplitCode"});
    split.fix("CO", T.CO).fix("Branch", T.Branch).fix("StockCode", T.StockCode).fix("LinkCode", T.LinkCode);
    for (q.first(); !q.eof(); q.next()) splitCodes_.push_back(split.sql(q));
    return true;
}

bool StockMaster::STKMS_RangeKitItems() {
    sizeRows_.clear();
    db::Query& q = S.gData.remQuery4;
    if (!readOrFail(
            S.gData.RemoteDB, q,
            host::batchText({"SELECT * FROM STKMstSizes WITH (NOLOCK)", " WHERE [CO] = " + quoted(T.CO),
                             "   AND [Branch] = " + quoted(T.Branch), "   AND [StockCode] = " + quoted(T.StockCode)}),
            "[STKMS_RangeKitItems] - ERROR Reading STKMstSizes - " + itemTag(), host::LogKind::Error, host::LogDir::In))
        return false;
    if (q.recordCount() == 0) return true;
    // Sizes the store has counted stock in stay, whatever head office still lists.
    sizeRows_.push_back("DELETE FROM STKMstSizes " + whereItem(T.CO, T.Branch) + "\r\n   AND [Quantity] <> 0");
    host::Upsert sizes(layouts::STKMstSizes, {"CO", "Branch", "StockCode", "LinkCode", "SizeCode"});
    for (q.first(); !q.eof(); q.next()) sizeRows_.push_back(sizes.sql(q));
    return true;
}

void StockMaster::stkms_Write_WHBalance(host::Upsert& balance, const std::string& wh) {
    balance.fix("Wh", wh);
    host::sfg_AddSQL(S, balance.sql());
}

bool StockMaster::stkms_UpsertStockItem() {
    db::Query& items = S.gData.remQuery1;
    std::string stockType, sizeItem;
    bool kit = false;
    for (items.first(); !items.eof(); items.next()) {
        stockType = items.text("StockType");
        sizeItem = items.text("SizeItem");
        kit = kit || (stockType == "K" && items.text("KitFunction") == "1");
    }
    // Kit rows belong to the stock code, not to a link code: read once, however many link
    // codes say "kit".
    if (kit && !stkms_Write_KitMaster()) return false;
    if (!stkms_Write_SplitCodes()) return false;
    if (sizeItem == "Y" && !STKMS_RangeKitItems()) return false;

    host::Upsert item(layouts::STKMaster, {"CO", "Branch", "StockCode", "LinkCode"});
    for (std::string_view column : KeptLocal) item.keepLocal({column});
    item.fix("BeverageItem", "N");
    // An item the store archived stays archived until head office archives it as well.
    item.updateWhen("Status", [](const std::string& status) { return status == "D"; });

    host::Upsert balance = host::tables::newBalance(S, layouts::STKBalance, T.CO, T.Branch, T.StockCode,
                                                   S.AuditRow.DTODate, S.AuditRow.DTOTime);
    balance.updateJust({"DTODate", "DTOTime", "DTOUser", "DTOMacID"});

    // One item, one transaction: its link codes, kit rows, split codes, balances, sizes and
    // audit row commit together or not at all.
    host::sfg_ClearSQL(S);
    try {
        if (!kitRows_.empty()) host::sfg_AddSQL(S, kitRows_.front());
        bool kitWritten = false;
        for (items.first(); !items.eof(); items.next()) {
            host::sfg_AddSQL(S, item.sql(items));
            if (!kitWritten && items.text("StockType") == "K" && items.text("KitFunction") == "1") {
                for (std::size_t i = 1; i < kitRows_.size(); ++i) host::sfg_AddSQL(S, kitRows_[i]);
                kitWritten = true;
            }
        }
    } catch (const std::exception& e) {
        host::sfg_ClearSQL(S);
        return failWith("[" + T.TxTp + "] - ERROR Writing STKMaster - " + itemTag(), e.what(), host::LogKind::Error,
                        host::LogDir::Out);
    }
    for (const std::string& sql : splitCodes_) host::sfg_AddSQL(S, sql);
    for (const std::string& wh : warehouses_) stkms_Write_WHBalance(balance, wh);
    for (const std::string& sql : sizeRows_) host::sfg_AddSQL(S, sql);
    S.AuditRow.FieldName = "INSERT/UPDATE";
    S.AuditRow.FieldDesc = "INSERT/UPDATE STOCK ITEM";
    host::svr_AddAuditSQL(S);
    if (!S.gData.vlx_ExecSQL(1)) {
        return failWith("[" + T.TxTp + "] - ERROR Writing STKMaster - " + itemTag(), S.LastErrorText,
                        host::LogKind::Error, host::LogDir::Out);
    }

    if (stockType == "K") {
        KitCosts costs(S);
        if (!costs.sckc_CalcKitCosts(T.StockCode, "Y")) {
            T.ReturnMsg = costs.message();
            return false;
        }
    }
    if (host::sld_GetParam(S, "BRANCH", 134) == "Y") {
        host::otltrig_Clear(S);
        S.OTLTrigger.CO = S.LoginCO;
        S.OTLTrigger.Branch = S.LoginBranch;
        S.OTLTrigger.StockCode = T.StockCode;
        S.OTLTrigger.Description1 = T.Description1;
        S.OTLTrigger.SubAccount = "STKMST";
        host::PassedOver tills(S.gData.Vorlane);
        host::otltrig_Create_Triggers(S);  // the tills' rows never change the item's outcome
    }
    return true;
}

bool StockMaster::stolm_stkms_Find_TargetData() {
    db::Query& q = S.gData.vLoadQuery1;
    // The removal works on the login's company and stock branch: so does the look-up,
    // so that it sees the rows the deletes would hit.
    const host::ReadStatus read =
        host::readQuery(q, S.gData.Vorlane,
                        host::batchText({"SELECT [RecID], [StockCode] FROM STKMaster WITH (NOLOCK)",
                                         whereItem(S.LoginCO, S.SHSTK), " ORDER BY [StockType] DESC"}));
    if (!read) {
        host::svr_WriteLog(S, "[stolm_stkms_Find_TargetData] - ERROR Reading STKMaster - " + itemTag() + "\r" +
                                  read.message,
                           host::LogKind::Error, host::LogDir::In);
        return false;
    }
    itemFound_ = q.recordCount() > 0;
    return true;
}

bool StockMaster::stkms_CountTxan() {
    db::Query& q = S.gData.vLoadQuery1;
    // Transactions under either branch decide: the second is not read once the first has some.
    for (const auto& [co, branch] : testedBranches()) {
        if (hasTxans_) break;
        const host::ReadStatus read = host::readQuery(
            q, S.gData.Vorlane,
            host::batchText({"SELECT COUNT(*) AS TxanCnt FROM STKTxan WITH (NOLOCK)", whereItem(co, branch)}),
            [&](db::Query& count) { hasTxans_ = count.field("TxanCnt").asInteger() != 0; });
        if (!read) {
            host::svr_WriteLog(S, "SQL Error reading STKTXan \r" + read.message);
            return false;
        }
    }
    return true;
}

bool StockMaster::stkms_GetOnhand() {
    db::Query& q = S.gData.vLoadQuery1;
    // The first branch that holds stock decides: totals of two branches could cancel out.
    for (const auto& [co, branch] : testedBranches()) {
        if (onHand_ != 0) break;
        const host::ReadStatus read =
            host::readQuery(q, S.gData.Vorlane,
                            host::batchText({"SELECT SUM(Onhand) AS Onhand ", "  FROM STKBalance WITH (NOLOCK)",
                                             whereItem(co, branch)}),
                            [&](db::Query& sum) { onHand_ = sum.field("Onhand").asFloat(); });
        if (!read) {
            host::svr_WriteLog(S, "SQL Error reading STKBalance \r" + read.message);
            return false;
        }
    }
    return true;
}

bool StockMaster::stolm_stkms_FindActiveKits() {
    db::Query& q = S.gData.vLoadQuery1;
    // An active kit under either branch decides.
    for (const auto& [co, branch] : testedBranches()) {
        if (activeKit_) break;
        const host::ReadStatus read = host::readQueryReported(
            S, host::tableReadReport("STKKITMaster", "stolm_stkms_FindActiveKits"), q, S.gData.Vorlane,
            host::batchText({"SELECT COUNT(T0.StockCode) AS ActiveKitCnt", "  FROM STKKITMaster T0 WITH (NOLOCK) ",
                             " INNER JOIN STKMaster T1 WITH (NOLOCK) ", "    ON T1.CO = T0.CO ",
                             "   AND T1.Branch = T0.Branch ", "   AND T1.StockCode = T0.KitStockCode ",
                             " WHERE T0.CO = " + quoted(co), "   AND T0.Branch = " + quoted(branch),
                             "   AND T0.KitStockCode = " + quoted(T.StockCode), "   AND T1.Status = " + quoted("A")}),
            [&](db::Query& count) { activeKit_ = count.field("ActiveKitCnt").asInteger() != 0; });
        if (!read) return false;
    }
    return true;
}

bool StockMaster::stkms_DeleteStockItem() {
    hasTxans_ = false;
    activeKit_ = false;
    onHand_ = 0;
    // A test that cannot be read could let an item with stock be deleted: nothing is removed.
    if (!stkms_CountTxan() || !stkms_GetOnhand() || !stolm_stkms_FindActiveKits()) {
        T.ReturnMsg = "Target Data - SQL Read Error on Database";
        return false;
    }
    host::sfg_ClearSQL(S);
    const std::string where = whereItem(S.LoginCO, S.SHSTK);
    if (onHand_ != 0 || hasTxans_) {
        host::sfg_AddSQL(S, "UPDATE STKMaster SET [Status] = " + quoted("D") + where);
        S.AuditRow.FieldName = "DELETE";
        S.AuditRow.FieldDesc = "MARK ITEM AS ARCHIVED";
    } else if (!activeKit_) {
        for (const char* table : {"STKMaster", "STKPrice", "STKKitMaster", "STKSerialMst", "STKMstSizes", "STKBalance",
                                  "STKBalHist", "STKBalBins", "STKBalHistBins", "STKAltBarcodes", "STKAltStockCodes"})
            host::sfg_AddSQL(S, std::string("DELETE FROM ") + table + where);
        // Rows that name the item as the alternative of another go with it.
        host::sfg_AddSQL(S, host::batchText({"DELETE FROM STKAltStockCodes", " WHERE [CO] = " + quoted(S.LoginCO),
                                   "   AND [Branch] = " + quoted(S.SHSTK),
                                   "   AND [AltStockCode] = " + quoted(T.StockCode)}));
        host::sfg_AddSQL(S, "DELETE FROM STKAltSuppliers" + where);
        host::sfg_AddSQL(S, "DELETE FROM STKMstAssItems" + where);
        S.AuditRow.FieldName = "DELETE";
        S.AuditRow.FieldDesc = "MARK ITEM AS DELETED";
    }
    // An active kit component stays; its audit row says that nothing was done.
    host::svr_AddAuditSQL(S);
    if (!S.gData.vlx_ExecSQL(1)) {
        return failWith("[" + T.TxTp + "] - ERROR Removing STKMaster - " + itemTag(), S.LastErrorText,
                        host::LogKind::Error, host::LogDir::Out);
    }
    return true;
}

}  // namespace

bool stkms_Process(host::Server& S) { return StockMaster(S).stkms_Process(); }

}  // namespace stock
