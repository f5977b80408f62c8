#include "stock/SysTOLM_STKPrice.h"

#include "host/config/SysParameters.h"
#include "host/copy/ReplaceRows.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/AuditRow.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/SysOTLTriggers.h"
#include "platform/os/Format.h"
#include "stock/StockLayouts.h"

namespace stock {

namespace {

const char* const ReadError = "SQL Error reading STKPRICE\r";

// One selling price of one trigger: head office's row replaces the store's, with its audit
// row, in one store transaction.
class SellingPrice {
public:
    explicit SellingPrice(host::Server& server)
        : S(server), T(server.RemoteTrigger), replacement_(server, job(server)) {}

    bool stksp_Process();

private:
    static host::ReplaceJob job(const host::Server& S);
    bool stksp_GetSourceData();
    bool stksp_Find_TargetData();
    void stksp_DeleteTargetData();
    bool stksp_WriteTargetData();
    bool writeFailed(const std::string& why);

    host::Server& S;
    host::TriggerRecord& T;
    host::RowReplacement replacement_;
    double newPrice_ = 0, oldPrice_ = 0;
    bool found_ = false;
};

host::ReplaceJob SellingPrice::job(const host::Server& S) {
    const host::TriggerRecord& t = S.RemoteTrigger;
    host::ReplaceTable price;
    price.table = "STKPrice";
    price.where = host::keyWhere({{"CO", t.CO},
                                  {"Branch", t.Branch},
                                  {"StockCode", t.StockCode},
                                  {"LinkCode", t.LinkCode},
                                  {"PriceCode", t.PriceCode}});
    price.columns = host::replaceColumns(layouts::STKPrice);
    price.readError = ReadError;
    price.firstRowOnly = true;  // one price per key, whatever head office holds
    host::ReplaceJob job;
    job.tables.push_back(std::move(price));
    job.insertOnly = true;  // until the store is found to hold the price
    job.placeOutcome = false;
    return job;
}

bool SellingPrice::stksp_Process() {
    newPrice_ = oldPrice_ = 0;
    found_ = false;
    bool source = stksp_GetSourceData();
    bool target = source && stksp_Find_TargetData();
    bool result = false;
    if (!source || !target) {
        result = false;
    } else if (host::sld_GetParam(S, "SVR", 1) == "N" && found_) {
        result = true;  // the store keeps a price of its own
    } else {
        if (found_) stksp_DeleteTargetData();
        result = stksp_WriteTargetData();
    }
    S.gData.remQuery1.close();
    S.gData.vLoadQuery1.close();
    return result;
}

bool SellingPrice::stksp_GetSourceData() {
    if (replacement_.read()) {
        const db::Query& row = replacement_.rows();
        newPrice_ = row.field("Incl").asFloat();
        return true;
    }
    if (replacement_.result() == host::ReplaceResult::NotFound) {
        host::svr_WriteLog(S, "[" + T.TxTp + "] - Source Data not Found : [" + T.StockCode + "/" + T.LinkCode + "] - " +
                                  T.PriceCode);
        T.ReturnMsg = "[SysSTKPrice - stksp_GetSourceData] : Selling Price NOT FOUND on Global DB";
    } else {
        T.ReturnMsg = replacement_.outcome().message;
    }
    return false;
}

bool SellingPrice::stksp_Find_TargetData() {
    db::Query& q = S.gData.vLoadQuery1;
    const host::ReadStatus read = host::readQuery(
        q, S.gData.Vorlane, "SELECT [RecID], [Incl] FROM STKPrice WITH (NOLOCK) " + replacement_.job().tables[0].where,
        [&](db::Query& price) {
            if (price.eof()) return;
            oldPrice_ = price.field("Incl").asFloat();
            found_ = true;
        });
    if (read) return true;
    host::svr_WriteLog(S, ReadError + read.message);
    T.ReturnMsg = ReadError + read.message;
    return false;
}

void SellingPrice::stksp_DeleteTargetData() {
    // The store's row goes in the same transaction as head office's row comes: a refused
    // insert leaves the old price in place.
    replacement_.job().insertOnly = false;
}

bool SellingPrice::stksp_WriteTargetData() {
    const db::Query& row = replacement_.rows();
    host::svr_ClearAudit(S);
    host::AuditRowFields& a = S.AuditRow;
    a.StockCode = T.StockCode;
    a.LinkCode = T.LinkCode;
    a.ModCode = "STK";
    a.FormCode = "STKPRC";
    a.Account = T.PriceCode;
    a.FieldName = "SELLPRICE";
    a.FieldDesc = "Add/Update SELLING PRICE : " + T.PriceCode;
    // Both prices are the rows' Incl: one that is no number fails the row naming it, as the
    // INSERT would.
    try {
        a.OldText = "Previous Price : " + host::numberText(oldPrice_, "Incl");
        a.NewText = "New Price: " + host::numberText(newPrice_, "Incl");
    } catch (const os::NonFiniteNumber& e) {
        return writeFailed(e.what());
    }
    a.OldValue = oldPrice_;
    a.NewValue = newPrice_;
    // The change is head office's: its stamp, not this server's.
    a.DTODate = row.text("DTODate");
    a.DTOTime = row.text("DTOTime");
    a.DTOUser = row.text("DTOUser");
    a.DTOMacID = row.text("DTOMacID");
    replacement_.job().statementsAfter.push_back(host::svr_AuditSQL(S));

    if (!replacement_.write()) return writeFailed(replacement_.outcome().databaseMessage);
    // The tills hear of a price only once the store holds it.
    if (host::sld_GetParam(S, "BRANCH", 134) == "Y") {
        host::otltrig_Clear(S);
        host::OTLTriggerFields& o = S.OTLTrigger;
        o.CO = S.LoginCO;
        o.Branch = S.LoginBranch;
        o.StockCode = T.StockCode;
        o.LinkCode = T.LinkCode;
        o.PriceCode = T.PriceCode;
        o.Description1 = T.Description1;
        o.SubAccount = "STKSPA";
        host::PassedOver tills(S.gData.Vorlane);  // the tills' rows never change the price's outcome
        host::otltrig_Create_Triggers(S);
    }
    return true;
}

bool SellingPrice::writeFailed(const std::string& why) {
    std::string text = "[" + T.TxTp + "] - ERROR Writing STKPrice : [" + T.StockCode + "/" + T.LinkCode + "] - " +
                       T.PriceCode;
    host::svr_WriteLog(S, text, host::LogKind::Error, host::LogDir::Out);
    T.ReturnMsg = text + "\r" + why;
    return false;
}

}  // namespace

bool stksp_Process(host::Server& S) { return SellingPrice(S).stksp_Process(); }

}  // namespace stock
