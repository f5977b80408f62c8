/*
 * Describes a purchase order as a list of tables and turns that list into a host::ReplaceJob,
 * which host::replaceRows carries out. purchaseOrderJob copies the names and column lists of each
 * OrderTables entry into a ReplaceTable, gives them one shared key condition, and adds the error
 * texts and row rules that depend on the direction and the table. The upload here and the download
 * handler call the same builder, each with its own trigger record, so a change to an entry takes
 * effect both ways. The tables enter the job in the order of the array, header first.
 */
#include "icdocs/SysTOLM_PUR_Upload_PurOrd.h"

#include "host/server/Server.h"

namespace icdocs {
namespace {

// One table of the order: the name its rows are written and deleted under, the name the source
// is read under (the suite's own programs spell two of them differently), its columns in the
// order written and which of them are whole numbers and numbers (every other one is text).
struct OrderTable {
    const char* target;
    // The spelling purchaseOrderJob compares with to pick out the header and the detail table. It
    // is not handed to the job, so the names in SQL can change without touching those rules.
    const char* name;
    const char* read;
    const char* columns;
    // Names are spelled as in the entry's own columns list, for example Orderno for PUROrdDet but
    // OrderNo for PUROrdHdr.
    const char* integers;
    // May be empty, as for PUROrdHdrRule, whose columns are then whole numbers and text only.
    const char* numbers;
};

// The two names that differ are PurOrdHdrDis, which is read as PUROrdHdrDis, and PUROrdHdrRule,
// which is read as PurOrdHdrRule. The same pair of names serves both directions. A column has to
// be listed here to be part of the job, so one added to the database is not copied until its entry
// names it, and also its integers or numbers list if it isn't text.
const OrderTable OrderTables[] = {
    {"PUROrdHdr", "PUROrdHdr", "PUROrdHdr",
     "CO, Branch, Account, OrderNo, OrderDate, DeliveryDate, DeliveryTime, Name, Address1, Address2, Address3, Address4, PostalCode, Telephone, Fax, Email, Contact, Buyer, TermCode, Reference, OrdCardNo, GRVNo, Status, VATIndicator, TotalCases, TotalPallettes, TotalWeight, TotalDiscount, TotalDimension, TotalVAT, TotalExcl, TotalIncl, Notes, DTODate, DTOTime, DTOUser, DTOMacID, SuggOrdExcl, SuggOrdIncl, WH, CommMethod, Approved, ApproveDate, PaymentDate, DueOverride, DetailLines, ExtendedTerms, ExtendedDays, ExtendedDate, DestCO, DestBranch, DebAccount, Indicators, BaseType, BaseRef, SuppAcc, Version, InUse, ApprovedUser, DocTallyExcl, DocTallyIncl, DEBRefAccount, PurCardRule, CCYCode, CCYRate, CCYRateDate, CCYTotalExcl, CCYTotalIncl, CCYTotalVAT",
     "OrderNo, OrdCardNo, GRVNo, DetailLines, ExtendedDays",
     "TotalCases, TotalPallettes, TotalWeight, TotalDiscount, TotalDimension, TotalVAT, TotalExcl, TotalIncl, SuggOrdExcl, SuggOrdIncl, DocTallyExcl, DocTallyIncl, CCYRate, CCYTotalExcl, CCYTotalIncl, CCYTotalVAT"},
    {"PUROrdHdrClaim", "PUROrdHdrClaim", "PUROrdHdrClaim",
     "CO, Branch, Account, OrderNo, ClaimCode, ClaimDesc, ApplyToCost, AmountExcl, AmountIncl, DealNo, CCYCode, CCYRate, CCYRateDate, CCYTotalExcl, CCYTotalIncl",
     "OrderNo, DealNo",
     "AmountExcl, AmountIncl, CCYRate, CCYTotalExcl, CCYTotalIncl"},
    {"PurOrdHdrDis", "PUROrdHdrDis", "PUROrdHdrDis",
     "CO, Branch, Account, SubAccount, Orderno, Sequenceno, Description, DiscMethod, DiscType, Discount, Costed, DTODate, DTOTime, DTOUser, DTOMacID, DiscountCode, DiscountExcl, DiscountIncl, CCYCode, CCYRate, CCYRateDate, CCYDiscExcl, CCYDiscIncl",
     "Orderno, Sequenceno",
     "Discount, DiscountExcl, DiscountIncl, CCYRate, CCYDiscExcl, CCYDiscIncl"},
    {"PUROrdHdrRule", "PUROrdHdrRule", "PurOrdHdrRule",
     "CO, Branch, Account, OrderNo, Supplier, PurCardRule, UseCost, IgnoreBackOrd, PurchaseItems, OrderType, OrderDays, SalesMonths, IncludeZeroMths, LeadDays, FromDate, ToDate, Periods, PeriodDays, PeriodOrder, PeriodAvgCalcInd, CriterialSelected, CriteriaSelected",
     "OrderNo, OrderDays, SalesMonths, LeadDays, Periods, PeriodDays, PeriodOrder",
     ""},
    {"PUROrdDet", "PUROrdDet", "PUROrdDet",
     "CO, Branch, Account, SubAccount, Orderno, StockCode, LinkCode, Description1, Description2, Quantity, FreeQty, RecvQty, BalQty, PriceIncl, Discount, VAT, TotalExcl, TotalIncl, VATIndicator, FreeStockind, SellExcl, SellIncl, AvgCostExcl, AvgCostIncl, GrvQuantity, GrvCostExcl, GrvCostIncl, TotalUnits, TotalCases, TotalPalettes, TotalWeight, Dimension, Serialtrack, BarCode, SuppCode, DTODate, DTOTime, DTOUser, DTOMacID, LineNo, VATCode, VATRate, SuggExcl, SuggIncl, BalanceQty, Wh, RecFreeQty, BalFreeQty, Price, PriceExcl, Units, LinkQty, LinkFreeQty, LinkRecvQty, LinkBalQty, LinkRecvFreeQty, LinkBalFreeQty, DocClaimExcl, DocClaimIncl, LineClaimExcl, LineClaimIncl, ScanQty, ScanLinkQty, Onhand, MinQty, MaxQty, BackOrders, BuyCostExcl, BuyCostIncl, ListCostExcl, ListCostIncl, Supplier, Periods, Perioddays, Perioddays1, Perioddays2, Perioddays3, Perioddays4, Perioddays5, Period1, Period2, Period3, Period4, Period5, PeriodOrder, Periodavgcalcind, Period6, Period7, Period8, Period9, Period10, Period11, Period12, Purcardrule, Sizeitem, Tileitem, SqmBox, TileSize, TileGrade, NoOfbox, CCYCode, CCYRate, CCYRateDate, CCYTotalExcl, CCYTotalIncl, CCYTotalVAT",
     "Orderno, LineNo, Units, Periods, Perioddays, Perioddays1, Perioddays2, Perioddays3, Perioddays4, Perioddays5, PeriodOrder, NoOfbox",
     "Quantity, FreeQty, RecvQty, BalQty, PriceIncl, Discount, VAT, TotalExcl, TotalIncl, SellExcl, SellIncl, AvgCostExcl, AvgCostIncl, GrvQuantity, GrvCostExcl, GrvCostIncl, TotalUnits, TotalCases, TotalPalettes, TotalWeight, Dimension, VATRate, SuggExcl, SuggIncl, BalanceQty, RecFreeQty, BalFreeQty, Price, PriceExcl, LinkQty, LinkFreeQty, LinkRecvQty, LinkBalQty, LinkRecvFreeQty, LinkBalFreeQty, DocClaimExcl, DocClaimIncl, LineClaimExcl, LineClaimIncl, ScanQty, ScanLinkQty, Onhand, MinQty, MaxQty, BackOrders, BuyCostExcl, BuyCostIncl, ListCostExcl, ListCostIncl, Period1, Period2, Period3, Period4, Period5, Period6, Period7, Period8, Period9, Period10, Period11, Period12, SqmBox, CCYRate, CCYTotalExcl, CCYTotalIncl, CCYTotalVAT"},
    {"PUROrdDetClaim", "PUROrdDetClaim", "PUROrdDetClaim",
     "CO, Branch, Account, OrderNo, LineNo, StockCode, LinkCode, ClaimCode, ClaimDesc, ApplytoCost, AmountExcl, AmountIncl, TotalAmountExcl, TotalAmountIncl, Dealno, CCYCode, CCYRate, CCYRateDate, CCYTotalExcl, CCYTotalIncl, CCYTotalVAT",
     "OrderNo, LineNo, Dealno",
     "AmountExcl, AmountIncl, TotalAmountExcl, TotalAmountIncl, CCYRate, CCYTotalExcl, CCYTotalIncl, CCYTotalVAT"},
    {"PUROrdDetDis", "PUROrdDetDis", "PUROrdDetDis",
     "CO, Branch, Account, SubAccount, OrderNo, StockCode, LinkCode, SequenceNo, Description, DiscountMethod, DiscountType, Discount, Costed, DiscountCode, DTODate, DTOTime, DTOUser, DTOMacID, DiscValue, LineNo, DiscountExcl, DiscountIncl, FreeStockCode, FreeLinkCode, FreeDescription1, FreeDescription2, FreeQuantity, FreeperQty, CCYCode, CCYRate, CCYRateDate, CCYDiscExcl, CCYDiscIncl",
     "OrderNo, SequenceNo, LineNo",
     "Discount, DiscValue, DiscountExcl, DiscountIncl, FreeQuantity, FreeperQty, CCYRate, CCYDiscExcl, CCYDiscIncl"},
    {"PUROrdDetPrice", "PUROrdDetPrice", "PUROrdDetPrice",
     "CO, Branch, Account, OrderNo, LineNo, StockCode, LinkCode, PriceCode, Description, Units, Excl, Incl, MUP, GP, OldExcl, OldIncl, OldMUP, OldGP",
     "OrderNo, LineNo, Units",
     "Excl, Incl, MUP, GP, OldExcl, OldIncl, OldMUP, OldGP"},
    {"PUROrdDetSizes", "PUROrdDetSizes", "PUROrdDetSizes",
     "CO, Branch, Account, OrderNo, LineNo, StockCode, LinkCode, Seq, SizeCode, Quantity, CostExcl, CostIncl, SellExcl, SellIncl",
     "OrderNo, LineNo, Seq",
     "Quantity, CostExcl, CostIncl, SellExcl, SellIncl"},
};

}  // namespace

// Only builds the job and touches no database. The direction and the record have to agree: the
// upload passes LocalTrigger, the download RemoteTrigger.
host::ReplaceJob purchaseOrderJob(const host::TriggerRecord& T, host::Direction direction) {
    const bool upload = direction == host::Direction::Upload;
    const std::string heading = upload ? "Upload Purchase Order ERROR : " : "Download Purchase Order ERROR : ";
    // Used in the not-found messages: account "A1" and document "50" give "[A1] 50".
    const std::string order = "[" + T.Account + "] " + T.DocNo;
    // One condition serves the whole list. PurOrdHdrDis and PUROrdDet list the number as Orderno,
    // so it relies on the database matching column names without regard to case.
    const std::string where =
        host::keyWhere({{"CO", T.CO}, {"Branch", T.Branch}, {"Account", T.Account}, {"OrderNo", T.DocNo}});

    host::ReplaceJob job;
    job.direction = direction;
    for (const OrderTable& t : OrderTables) {
        host::ReplaceTable table;
        table.table = t.target;
        // Kept apart from the target name because the source is read under its own spelling,
        // whichever database is the source.
        table.sourceTable = t.read;
        table.where = where;
        table.columns = host::col::list(t.columns, t.integers, t.numbers);
        // Made a std::string so that the == tests below compare text; on the plain const char*
        // they would compare addresses.
        const std::string name = t.name;
        // Names the read spelling, as that is the table the failed query used: an upload that
        // can't read the rule table reports "SQL Error on Table: PurOrdHdrRule :-".
        table.readError = upload ? "SQL Error on Table: " + std::string(t.read) + " :-\r"
                                 : "SQL Error Reading : " + std::string(t.read) + "\r";
        // The download's header read is only logged; every other failed read is reported too.
        if (upload) table.readReportRoutine = "stolm_pou_Read_Order";
        else if (name != "PUROrdHdr") table.readReportRoutine = "stolm_po_Read_Order";
        // One header per order: a second header of the key at the source is not copied, and
        // the delete by the order key takes every header the target held.
        table.firstRowOnly = name == "PUROrdHdr";
        // An order needs its header and at least one detail line at the source. The claim,
        // discount, rule, price and size tables may be empty there, so they get neither this flag
        // nor a notFound text.
        table.rowsRequired = name == "PUROrdHdr" || name == "PUROrdDet";
        // For an upload of account "A1", document "50", this reads "Upload Purchase Order ERROR :
        // Order NOT FOUND [A1] 50".
        if (name == "PUROrdHdr") table.notFound = heading + "Order NOT FOUND " + order;
        if (name == "PUROrdDet") table.notFound = heading + "NO Detail Lines FOUND " + order;
        // table is given up here, so anything set on it has to come before this line.
        job.tables.push_back(std::move(table));
    }
    return job;
}

// The key comes from the store's own trigger row, and the result of replaceRows is handed back
// unchanged.
bool stolm_pou_Upload_Order(host::Server& S) {
    return host::replaceRows(S, purchaseOrderJob(S.LocalTrigger, host::Direction::Upload));
}

}  // namespace icdocs
