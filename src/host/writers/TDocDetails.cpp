/*
 * Turns one document line, held as plain fields, into an INSERT for one of five line tables. A
 * caller resets the object with Prepare, fills the fields, may choose another table code, and
 * calls GenerateSQL, which checks the keys before it renders the statement. Column names, values
 * and text widths all come from one table of columns. Nothing here touches a database: the
 * statement waits in zReturnSQL for the caller to run. One object can serve many lines if Prepare
 * runs between them, since the fields keep their values after a statement is built.
 */
#include "host/writers/TDocDetails.h"

#include <array>

#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

namespace {

// The third value is the number of characters a text keeps; it is cut before quoting, so doubled
// quotes do not count against it. With width 1, a DiscountType of "Percent" is written as 'P'.
// Texts listed without a width, such as LineNotes, go out whole, and numbers take none. The array
// size must equal the number of entries: one entry too many does not compile, while one too few
// leaves a last element with a null name, which recordColumnNames would then append.
const std::array<RecordColumn<DocDetailsFields>, 135> LineColumns{{
    {"CO", &DocDetailsFields::zCO, 10},
    {"Branch", &DocDetailsFields::zBranch, 10},
    {"TxTp", &DocDetailsFields::zTxTp, 6},
    {"TillNo", &DocDetailsFields::zTillNo, 5},
    {"DocNo", &DocDetailsFields::zDocNo, 15},
    {"Account", &DocDetailsFields::zAccount, 20},
    {"TranDate", &DocDetailsFields::zTranDate, 10},
    {"LineNo", &DocDetailsFields::zLineNo},
    {"StockCode", &DocDetailsFields::zStockCode, 25},
    {"LinkCode", &DocDetailsFields::zLinkCode, 25},
    {"Description1", &DocDetailsFields::zDescription1, 50},
    {"Description2", &DocDetailsFields::zDescription2, 50},
    {"Quantity", &DocDetailsFields::zQuantity},
    {"Price", &DocDetailsFields::zPrice},
    {"PriceExcl", &DocDetailsFields::zPriceExcl},
    {"PriceIncl", &DocDetailsFields::zPriceIncl},
    {"DiscountType", &DocDetailsFields::zDiscountType, 1},
    {"DiscountValue", &DocDetailsFields::zDiscountValue},
    {"LineDiscount", &DocDetailsFields::zLineDiscount},
    {"LineVAT", &DocDetailsFields::zLineVAT},
    {"LineTotal", &DocDetailsFields::zLineTotal},
    {"LineTotalExcl", &DocDetailsFields::zLineTotalExcl},
    {"LineTotalIncl", &DocDetailsFields::zLineTotalIncl},
    {"LinkQty", &DocDetailsFields::zLinkQty},
    {"VATCode", &DocDetailsFields::zVATCode, 2},
    {"VATRate", &DocDetailsFields::zVATRate},
    {"VATIndicator", &DocDetailsFields::zVATIndicator, 1},
    {"CostExcl", &DocDetailsFields::zCostExcl},
    {"CostIncl", &DocDetailsFields::zCostIncl},
    {"TotalCostExcl", &DocDetailsFields::zTotalCostExcl},
    {"TotalCostIncl", &DocDetailsFields::zTotalCostIncl},
    {"Profit", &DocDetailsFields::zProfit},
    {"Wh", &DocDetailsFields::zWh, 5},
    {"SalesRep", &DocDetailsFields::zSalesRep, 10},
    {"Dept", &DocDetailsFields::zDept, 10},
    {"SubDept", &DocDetailsFields::zSubDept, 10},
    {"Units", &DocDetailsFields::zUnits},
    {"Weight", &DocDetailsFields::zWeight},
    {"StockType", &DocDetailsFields::zStockType, 1},
    {"AP", &DocDetailsFields::zAP},
    {"Text1", &DocDetailsFields::zText1, 40},
    {"Text2", &DocDetailsFields::zText2, 40},
    {"PriceCode", &DocDetailsFields::zPriceCode, 5},
    {"Promotion", &DocDetailsFields::zPromotion, 1},
    {"PromotionType", &DocDetailsFields::zPromotionType, 1},
    {"PromotionCode", &DocDetailsFields::zPromotionCode, 5},
    {"AuthoriseCode", &DocDetailsFields::zAuthoriseCode, 10},
    {"PackSize", &DocDetailsFields::zPackSize, 10},
    {"SerialTrack", &DocDetailsFields::zSerialTrack, 1},
    {"SerialCount", &DocDetailsFields::zSerialCount},
    {"OldPrice", &DocDetailsFields::zOldPrice},
    {"SqmBox", &DocDetailsFields::zSqmBox},
    {"TileSize", &DocDetailsFields::zTileSize, 20},
    {"TileGrade", &DocDetailsFields::zTileGrade, 20},
    {"NoOfBox", &DocDetailsFields::zNoOfBox},
    {"Cases", &DocDetailsFields::zCases},
    {"Palettes", &DocDetailsFields::zPalettes},
    {"DispatchQty", &DocDetailsFields::zDispatchQty},
    {"DispatchReturns", &DocDetailsFields::zDispatchReturns},
    {"DispatchBalance", &DocDetailsFields::zDispatchBalance},
    {"Status", &DocDetailsFields::zStatus, 1},
    {"BaseType", &DocDetailsFields::zBaseType, 6},
    {"BaseRef", &DocDetailsFields::zBaseRef, 20},
    {"BaseLine", &DocDetailsFields::zBaseLine},
    {"RebAmnt", &DocDetailsFields::zRebAmnt},
    {"FreeLineInd", &DocDetailsFields::zFreeLineInd, 1},
    {"CreditNoteReason", &DocDetailsFields::zCreditNoteReason, 50},
    {"BarCode", &DocDetailsFields::zBarCode, 25},
    {"EODDate", &DocDetailsFields::zEODDate, 10},
    {"Supervisor", &DocDetailsFields::zSupervisor, 10},
    {"SapDocNo", &DocDetailsFields::zSapDocNo, 20},
    {"QtyInvoice", &DocDetailsFields::zQtyInvoice},
    {"QtyReturned", &DocDetailsFields::zQtyReturned},
    {"QtyBalance", &DocDetailsFields::zQtyBalance},
    {"BaseDocAmnt", &DocDetailsFields::zBaseDocAmnt},
    {"BaseDocBal", &DocDetailsFields::zBaseDocBal},
    {"BasePayamnt", &DocDetailsFields::zBasePayamnt},
    {"BasePayDisc", &DocDetailsFields::zBasePayDisc},
    {"Dimensions", &DocDetailsFields::zDimensions},
    {"DrCr", &DocDetailsFields::zDrCr, 1},
    {"TotalDiscount", &DocDetailsFields::zTotalDiscount},
    {"FinalTotal", &DocDetailsFields::zFinalTotal},
    {"ManProfit", &DocDetailsFields::zManProfit},
    {"ManDiscount", &DocDetailsFields::zManDiscount},
    {"ManVAT", &DocDetailsFields::zManVAT},
    {"ManTotal", &DocDetailsFields::zManTotal},
    {"Onhand", &DocDetailsFields::zOnhand},
    {"AvgWeekSale", &DocDetailsFields::zAvgWeekSale},
    {"AvgCostExcl", &DocDetailsFields::zAvgCostExcl},
    {"AvgCostIncl", &DocDetailsFields::zAvgCostIncl},
    {"Supervisor2", &DocDetailsFields::zSupervisor2, 10},
    {"RebAvgAmnt", &DocDetailsFields::zRebAvgAmnt},
    {"Variant", &DocDetailsFields::zVariant, 10},
    {"SourceBranch", &DocDetailsFields::zSourceBranch, 10},
    {"BasePrice", &DocDetailsFields::zBasePrice},
    {"BasePriceCode", &DocDetailsFields::zBasePriceCode, 5},
    {"PriceChange", &DocDetailsFields::zPriceChange, 1},
    {"SaleGroup", &DocDetailsFields::zSaleGroup, 1},
    {"ManQty", &DocDetailsFields::zManQty},
    {"ManPrice", &DocDetailsFields::zManPrice},
    {"DispatchBranch", &DocDetailsFields::zDispatchBranch, 10},
    {"DispatchBox", &DocDetailsFields::zDispatchBox},
    {"SplitCode", &DocDetailsFields::zSplitCode},
    {"SplitQty", &DocDetailsFields::zSplitQty},
    {"SplitUnits", &DocDetailsFields::zSplitUnits},
    {"SplitPriceExcl", &DocDetailsFields::zSplitPriceExcl},
    {"SplitPriceIncl", &DocDetailsFields::zSplitPriceIncl},
    {"LoyaltyPnts", &DocDetailsFields::zLoyaltyPnts},
    {"PickQty", &DocDetailsFields::zPickQty},
    {"PickBox", &DocDetailsFields::zPickBox},
    {"SizeItem", &DocDetailsFields::zSizeItem, 1},
    {"SizeCode", &DocDetailsFields::zSizeCode, 20},
    {"FabricItem", &DocDetailsFields::zFabricItem, 1},
    {"DelMthd", &DocDetailsFields::zDelMthd, 10},
    {"CCYCode", &DocDetailsFields::zCCYCode, 5},
    {"CCYRateDate", &DocDetailsFields::zCCYRateDate, 10},
    {"CCYRate", &DocDetailsFields::zCCYRate},
    {"CCYPriceExcl", &DocDetailsFields::zCCYPriceExcl},
    {"CCYPriceIncl", &DocDetailsFields::zCCYPriceIncl},
    {"CCYTotalExcl", &DocDetailsFields::zCCYTotalExcl},
    {"CCYTotalIncl", &DocDetailsFields::zCCYTotalIncl},
    {"CCYTax", &DocDetailsFields::zCCYTax},
    {"Text3", &DocDetailsFields::zText3, 100},
    {"Text4", &DocDetailsFields::zText4, 100},
    {"ImportTxTp", &DocDetailsFields::zImportTxTp, 6},
    {"ImportDocNo", &DocDetailsFields::zImportDocNo, 20},
    {"ImportRecID", &DocDetailsFields::zImportRecID},
    {"DispatchID", &DocDetailsFields::zDispatchID},
    {"MerkoDiscExcl", &DocDetailsFields::zMerkoDiscExcl},
    {"MerkoDiscIncl", &DocDetailsFields::zMerkoDiscIncl},
    {"LineNotes", &DocDetailsFields::zLineNotes},
    {"DispatchItem", &DocDetailsFields::zDispatchItem},
    {"PORequest", &DocDetailsFields::zPORequest},
    {"POReqNo", &DocDetailsFields::zPOReqNo},
    {"POReqQty", &DocDetailsFields::zPOReqQty},
}};

// The line table of a table code; null for a code that has none.
const char* lineTable(const std::string& code) {
    // The match is exact, with no trimming or change of case: "ORD" gives ORDDetails, but "ord" or
    // "ORD " gives null and ends as code 6 in GenerateSQL. The table name in the statement is
    // always one of these literals, never the caller's own text.
    if (code == "DOC") return "DOCDetails";
    if (code == "ORD") return "ORDDetails";
    if (code == "TMP") return "TempDetails";
    if (code == "PRK") return "POSParkDetails";
    if (code == "PLB") return "POSLBDetail";
    return nullptr;
}

}  // namespace

// A view of the table, not a copy. The table lives as long as the program, so a caller may keep
// the span.
std::span<const RecordColumn<DocDetailsFields>> TDocDetails::columns() { return LineColumns; }

// Needed even for a new object: the constructor leaves zDocTable empty, and GenerateSQL refuses
// that. The error code and message of an earlier failure stay until the next GenerateSQL clears
// them.
void TDocDetails::Prepare() {
    // Assigns only the base part that holds the column fields. The statement, the found record id
    // and the table code lie outside it, so they are reset one by one below.
    static_cast<DocDetailsFields&>(*this) = DocDetailsFields();
    zReturnSQL.clear();
    zFoundRecID = 0;
    zDocTable = "DOC";
    // Has to follow the reset above, which would empty it again.
    zDispatchItem = "N";
}

// The checks stop at the first failure, so their order decides what the caller hears: with both
// company and document number blank, the answer is "1 - [vtDocDetails]-Company Code is Blank".
// After a refusal zReturnSQL may still hold the previous line's statement, so look at the answer
// before using it.
std::string TDocDetails::GenerateSQL() {
    // Without this, a failure noted for an earlier line would still stand in zErrorCode after this
    // one succeeds.
    clearError();
    // Trimming serves the test only: a key of nothing but spaces counts as blank, while one with
    // spaces around it passes and is written as it stands.
    if (os::trim(zDocTable).empty()) return fail("3", "[vtDocDetails]-Document Table Code is Blank");
    if (os::trim(zCO).empty()) return fail("1", "[vtDocDetails]-Company Code is Blank");
    if (os::trim(zBranch).empty()) return fail("2", "[vtDocDetails]-Branch Code is Blank");
    if (os::trim(zTxTp).empty()) return fail("3", "[vtDocDetails]-TxTp is Blank");
    if (os::trim(zDocNo).empty()) return fail("4", "[vtDocDetails]-Document Number is Blank");
    if (os::trim(zAccount).empty()) return fail("5", "[vtDocDetails]-Account is Blank");
    // A code without a line table would leave the statement without a table name. Checked
    // last, so that a line missing one of its keys still hears of that key first, as the
    // callers have always been told.
    const char* table = lineTable(zDocTable);
    if (!table) return fail("6", "[vtDocDetails]-Document Table Code is Invalid");

    // Both lists walk LineColumns in the same order, so the nth value belongs to the nth name. A
    // NaN or infinity in a number field makes recordValues throw before the assignment, leaving
    // the old statement in place. zErrorCode already reads "0" by then, so the exception is the
    // caller's only sign of that failure.
    zReturnSQL = std::string("INSERT INTO ") + table + " ( " + recordColumnNames<DocDetailsFields>(LineColumns) +
                 " ) VALUES ( " + recordValues<DocDetailsFields>(*this, LineColumns) + ")";
    // The same "0" that clearError put in zErrorCode, so the answer and the field agree on
    // success.
    return "0";
}

}  // namespace host
