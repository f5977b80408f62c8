#include "icdocs/SysTOLM_STKGRVUpload.h"

#include <exception>
#include <string>

#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "icdocs/InterCompanyPartner.h"
#include "icdocs/InterCompanyTrigger.h"
#include "icdocs/RowFailure.h"

namespace icdocs {

using host::quoted;
using host::Server;

namespace {

// One table of the voucher: the name it is written under, the name it is read under, its
// columns in the order written and which of them are whole numbers and numbers (every other
// one text). These rows are the upload's add steps, one INSERT per store row in read order.
struct GrvTable {
    const char* target;
    const char* read;
    const char* columns;
    const char* integers;
    const char* numbers;
    bool byLine;  // read in line order
};

const GrvTable GrvTables[] = {
    {"STKGRVHead", "STKGRVHEAD",
     "CO, Branch, Account, SubAccount, TxTp, GRVNo, GRVDate, DocNo, DocDate, DocType, DocReference, DocTotalIncl, "
     "DocTotalExcl, DocTax, GRVTotalExcl, GRVTotalIncl, GRVTax, GRVDiscount, CreditorPost, TaxIndicator, Currency, "
     "Rate, OrderNo, WH, Driver, TruckRegNo, GRVStatus, CreateDate, CreateTime, CreateUser, CreateMacID, AuthUser, "
     "AuthDate, AuthTime, AuthMacID, InvTotal, InvTax, SAPDocNo, PostDate, DueDate, InvDate, AP, DetailLines, Version, "
     "InUse, FreeStockGRV, GRVTallyExcl, GRVTallyIncl, GRVReturnsExcl, GRVReturnsVAT, Tonnage, TonnageRebExcl, "
     "TonnageRebIncl, InterCO",
     "GRVNo, OrderNo, AP, DetailLines",
     "DocTotalIncl, DocTotalExcl, DocTax, GRVTotalExcl, GRVTotalIncl, GRVTax, GRVDiscount, Rate, InvTotal, InvTax, "
     "GRVTallyExcl, GRVTallyIncl, GRVReturnsExcl, GRVReturnsVAT, Tonnage, TonnageRebExcl, TonnageRebIncl",
     false},
    {"STKGRVDetl", "STKGRVDETL",
     "CO, Branch, Account, SubAccount, TxTp, GRVNo, LineNo, StockCode, LinkCode, Description1, Description2, "
     "StockType, Wh, RecvQty, RecvFreeQty, RecvPrice, RecvDiscount, RecvTotal, RecvTax, RecvnetUnit, Recvnnet, "
     "TaxRate, Units, RecvTaxCode, RecvTotalIncl, RecvdocCharges, Recvdocdisc, PackSize, SuppCode, BarCode, OrderQty, "
     "OrderFreeQty, OrderPrice, InvQty, InvFreeQty, InvPrice, InvTotal, InvDiscount, InvTax, Sqmbox, Cases, "
     "Foreignccy, Rate, RebateCost, RebatenCost, InputrTotal, InputiTotal, LinkQty, LinkCodenetCost, DTODate, "
     "DTOTime, DTOUser, DTOMacID, BaseType, Baseref, Baseline, AP, GrvDate, TaxIndicator, Returnline, InvlinkQty, "
     "RecvFreelinkQty, InvFreelinkQty, DocCharges, DocDiscounts, Serialtrack, VirtualCard, DocTallyExcl, "
     "DocTallyIncl, LineTallyExcl, LineTallyIncl, TonnagerebCosted, TonnagerebnonCosted, Invweight, Recvweight, "
     "Scaleitem, ScaleType, Invcases, Recvcases, Status",
     "GRVNo, LineNo, Baseline, AP, Invcases, Recvcases",
     "RecvQty, RecvFreeQty, RecvPrice, RecvDiscount, RecvTotal, RecvTax, RecvnetUnit, Recvnnet, TaxRate, Units, "
     "RecvTotalIncl, RecvdocCharges, Recvdocdisc, OrderQty, OrderFreeQty, OrderPrice, InvQty, InvFreeQty, InvPrice, "
     "InvTotal, InvDiscount, InvTax, Sqmbox, Cases, Rate, RebateCost, RebatenCost, LinkQty, LinkCodenetCost, "
     "InvlinkQty, RecvFreelinkQty, InvFreelinkQty, DocCharges, DocDiscounts, DocTallyExcl, DocTallyIncl, "
     "LineTallyExcl, LineTallyIncl, TonnagerebCosted, TonnagerebnonCosted, Invweight, Recvweight",
     true},
    {"STKGRVDClm", "STKGRVDCLM",
     "CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, LinkCode, Description1, Description2, SuppCode, BarCode, "
     "ClaimCode, ClaimDesc, Quantity, Price, Price1, Price2, NetPrice, Discount, Total, TaxAmount, TaxRate, GLAcNo, "
     "VATCode, Units, LinkQty, GLAccNo, GLSubAccNo",
     "GRVNo, LineNo, Units, GLAccNo, GLSubAccNo",
     "Quantity, Price, Price1, Price2, NetPrice, Discount, Total, TaxAmount, TaxRate, LinkQty", true},
    {"STKGRVDReb", "STKGRVDREB",
     "CO, Branch, Account, SubAccount, TxTp, GRVNo, LineNo, StockCode, LinkCode, SequenceNo, RebateNo, RebateCode, "
     "Description, RebatePerc, RebateValue, Rebate, Quantity, RebateTotal, RebateVAT, ClaimMethod, ClaimFreq, Costed, "
     "Settlement, ProfitCalc, DTODate, DTOTime, DTOUser, DTOMacID, Units, LinkQty, CostedToRebate, BuyGroupAcc",
     "GRVNo, LineNo, SequenceNo, RebateNo, Units",
     "RebatePerc, RebateValue, Rebate, Quantity, RebateTotal, RebateVAT, LinkQty", true},
    {"STKGRVDSer", "STKGRVDSER",
     "CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, Serialno, RecvDate, Period, ExpireDate, LinkCode",
     "GRVNo, LineNo, Period", "", true},
    {"STKGRVHChg", "STKGRVHCHG",
     "CO, Branch, Account, TxTp, GRVNo, ChgDesc, ChgType, ChgValue, ChgTotal, Costed, GLAcNo, ChgIncl, Supplier, "
     "SubAccount, ChgVAT, GLAccNo, GLSubAccNo",
     "GRVNo, GLAccNo, GLSubAccNo", "ChgValue, ChgTotal, ChgIncl, ChgVAT", false},
    {"STKGRVHDisc", "STKGRVHDISC",
     "CO, Branch, Account, TxTp, GRVNo, SeqNo, Description, DiscMethod, DiscType, DiscValue, Discount, Costed, GLAcNo, "
     "DiscountVAT, DiscountIncl, Code, GLAccNo, GLSubAccNo",
     "GRVNo, SeqNo, GLAccNo, GLSubAccNo", "DiscValue, Discount, DiscountVAT, DiscountIncl", false},
    {"STKGRVHSupp", "STKGRVHSUPP",
     "CO, Branch, Account, TxTp, GRVNo, Supplier, Name, DocNo, DocTotalIncl, DocTotalExcl, DocTax, ClaimReason, "
     "ClaimTotal",
     "GRVNo", "DocTotalIncl, DocTotalExcl, DocTax, ClaimTotal", false},
};

const char* const ReadRoutine = "[stolm_stkgrv_Read_SourceGRV] ";

struct CloseQueries {
    Server& S;
    ~CloseQueries() {
        S.gData.vLoadQuery1.close();
        S.gData.remLoadQuery1.close();
    }
};

// Head office's check, keyed as the header is written. Vouchers and returns are numbered
// apart, so without the type a return would be taken for the voucher of its number.
// True when the voucher must still go up; false with `failed` when head office could not say.
bool stolm_stkgrv_Check_Uploaded(Server& S, bool& failed) {
    host::TriggerRecord& T = S.LocalTrigger;
    auto& q = S.gData.remLoadQuery1;
    failed = !readHeadOfficeReported(
        S, T, q,
        host::batchText({"SELECT RECID FROM STKGRVHEAD WITH (NOLOCK) ", " WHERE CO = " + quoted(T.CO),
                         " AND Branch = " + quoted(T.Branch), " AND ACCOUNT = " + quoted(T.Account),
                         " AND TxTp = " + quoted(T.TxTp), " AND GRVNO = " + quoted(T.DocNo)}),
        std::string(ReadRoutine) + "Error Reading LOCAL STKGRVHEAD\r",
        std::string(ReadRoutine) + "Error Reading LOCAL STKGRVHEAD: ");
    if (failed) return false;
    const bool missing = q.eof();
    q.close();
    return missing;
}

// A return to a supplier of the inter-company group carries the supplier's "GSMCRN" trigger
// in the upload's own statements. False when the upload must not go ahead, with the reason in
// ReturnMsg: an unknown supplier would leave a return nobody credits.
bool stolm_stkgrv_Check_InterCompany(Server& S, host::ReplaceJob& job) {
    host::TriggerRecord& T = S.LocalTrigger;
    auto& q = S.gData.vLoadQuery1;
    if (!readStoreReported(S, T, q,
                           host::batchText({"SELECT [GroupCode] FROM CRDMaster WITH (NOLOCK) ",
                                            " WHERE [CO] = " + quoted(S.LoginCO),
                                            " AND [Branch] = " + quoted(S.CreditorShareBranch),
                                            " AND [Account] = " + quoted(T.Account)}),
                           "CRDMaster", "stolm_stkgrv_Check_InterCompany"))
        return false;
    if (q.eof()) {
        q.close();
        T.ReturnMsg = "Supplier NOT FOUND : " + T.Account;
        return false;
    }
    const std::string group = q.text("GroupCode");
    q.close();
    if (!inInterCompanyGroup(S, group)) return true;
    // The supplier's account code is also its company's and branch's code.
    std::string sql;
    if (!interCompanyTrigger(S, T.Account, T.Account, "GSMCRN", S.CreditorShareBranch, sql)) return false;
    job.statementsAfter.push_back(sql);
    return true;
}

bool stolm_stkgrv_Write_RemoteGRV(Server& S, host::RowReplacement& upload) {
    if (S.LocalTrigger.TxTp == "STKRTD" && !stolm_stkgrv_Check_InterCompany(S, upload.job())) return false;
    return upload.write();
}

}  // namespace

host::ReplaceJob grvUploadJob(const host::TriggerRecord& T) {
    host::ReplaceJob job;
    job.direction = host::Direction::Upload;
    // Added, never replaced: the check before the write found head office without it.
    job.insertOnly = true;
    for (const GrvTable& t : GrvTables) {
        host::ReplaceTable table;
        table.table = t.target;
        table.sourceTable = t.read;
        const bool head = std::string(t.target) == "STKGRVHead";
        table.where = head ? host::keyWhere({{"CO", T.CO}, {"Branch", T.Branch}, {"Account", T.Account},
                                             {"TxTp", T.TxTp}, {"GRVNo", T.DocNo}})
                           : host::keyWhere({{"CO", T.CO}, {"Branch", T.Branch}, {"TxTp", T.TxTp}, {"GRVNo", T.DocNo}});
        if (t.byLine) table.orderBy = "[LineNo], [RecID]";
        table.columns = host::col::list(t.columns, t.integers, t.numbers);
        table.rowsRequired = head || std::string(t.target) == "STKGRVDetl";
        if (head) {
            table.readError = "Error Reading STKGRVHEAD : ";
            table.readErrorLog = std::string(ReadRoutine) + "Error Reading STKGRVHEAD\r";
            table.notFound = "STKGRVHead Record NOT Found";
        } else {
            table.readError = std::string(ReadRoutine) + "Error Reading " + t.read + " : ";
            table.readErrorLog = std::string(ReadRoutine) + "Error Reading " + t.read + "\r";
            if (std::string(t.target) == "STKGRVDetl") table.notFound = "STKGRVDetl Record NOT FOUND";
        }
        job.tables.push_back(std::move(table));
    }
    // Line discounts stay with the store; a failure to read them still stops the upload. The
    // suite's line-discount table has no transaction type, so they are read by the voucher's
    // company, branch and number alone.
    host::ReplaceTable discounts;
    discounts.table = discounts.sourceTable = "STKGRVDDISC";
    discounts.where = host::keyWhere({{"CO", T.CO}, {"Branch", T.Branch}, {"GRVNo", T.DocNo}});
    discounts.rowsRequired = false;
    discounts.readOnly = true;
    discounts.readError = std::string(ReadRoutine) + "Error Reading STKGRVDDISC : ";
    discounts.readErrorLog = "[SysUploadStkGrv - stolm_stkgrv_ReadSourceStkGrv] Error Reading STKGRVDDISC\r";
    job.tables.push_back(std::move(discounts));
    return job;
}

bool stolm_stkgrv_Upload_GRV(Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    CloseQueries closing{S};
    try {
        host::RowReplacement upload(S, grvUploadJob(T));
        if (!upload.read()) return false;
        bool failed = false;
        if (!stolm_stkgrv_Check_Uploaded(S, failed)) {
            if (failed) return false;
            T.ReturnMsg = "GRV Document Already Uploaded";
            T.Status = "9";
            return true;
        }
        return stolm_stkgrv_Write_RemoteGRV(S, upload);
    } catch (const std::exception& e) {
        return failedRow(S, T, e);
    }
}

}  // namespace icdocs
