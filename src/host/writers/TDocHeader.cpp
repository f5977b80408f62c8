/*
 * Turns the fields of a document header into one INSERT, using a single column list for all four
 * header tables. A caller runs Prepare, sets the fields inherited from DocHeaderFields, calls
 * GenerateSQL, and takes the statement from zReturnSQL when the result is "0". GenerateSQL checks
 * the key fields, maps zDocTable to a table name and, for a stored-document check, reads through
 * zQuery on zDatabase. Only after that does it build the text, so the returned code, not the
 * content of zReturnSQL, tells whether the statement belongs to the current row.
 */
#include "host/writers/TDocHeader.h"

#include <array>

#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

namespace {

// Both halves of the INSERT are produced from this list, so its order is the order of names and of
// values. Each entry ties a column name to a text, double or int field; pairing a name with the
// wrong field of the same type still compiles and puts the value in the wrong column. The optional
// third number is the width a text is cut to, so Details keeps 250 characters and CCYSale one.
// Since the four tables share the list, a column added here must exist in each of them. The array
// size has to follow the number of entries.
const std::array<RecordColumn<DocHeaderFields>, 133> HeaderColumns{{
    {"CO", &DocHeaderFields::zCO},
    {"Branch", &DocHeaderFields::zBranch},
    {"TxTp", &DocHeaderFields::zTxTp},
    {"TillNo", &DocHeaderFields::zTillNo},
    {"DocNo", &DocHeaderFields::zDocNo},
    {"Account", &DocHeaderFields::zAccount},
    {"TranDate", &DocHeaderFields::zTranDate},
    {"TranTime", &DocHeaderFields::zTranTime},
    {"Name", &DocHeaderFields::zName},
    {"Address1", &DocHeaderFields::zAddress1},
    {"Address2", &DocHeaderFields::zAddress2},
    {"Address3", &DocHeaderFields::zAddress3},
    {"Address4", &DocHeaderFields::zAddress4},
    {"Contact", &DocHeaderFields::zContact},
    {"Telephone", &DocHeaderFields::zTelephone},
    {"Fax", &DocHeaderFields::zFax},
    {"VATNumber", &DocHeaderFields::zVATNumber},
    {"SalesRep", &DocHeaderFields::zSalesRep},
    {"Reference", &DocHeaderFields::zReference},
    {"BaseType", &DocHeaderFields::zBaseType},
    {"BaseRef", &DocHeaderFields::zBaseRef},
    {"VATIndicator", &DocHeaderFields::zVATIndicator},
    {"DocDiscount", &DocHeaderFields::zDocDiscount},
    {"TotalVAT", &DocHeaderFields::zTotalVAT},
    {"TotalExcl", &DocHeaderFields::zTotalExcl},
    {"TotalIncl", &DocHeaderFields::zTotalIncl},
    {"TotalTaxable", &DocHeaderFields::zTotalTaxable},
    {"TotalExempt", &DocHeaderFields::zTotalExempt},
    {"TotalCostExcl", &DocHeaderFields::zTotalCostExcl},
    {"TotalCostIncl", &DocHeaderFields::zTotalCostIncl},
    {"Profit", &DocHeaderFields::zProfit},
    {"AP", &DocHeaderFields::zAP},
    {"WH", &DocHeaderFields::zWH, 5},
    {"PaymentDate", &DocHeaderFields::zPaymentDate},
    {"Details", &DocHeaderFields::zDetails, 250},
    {"Notes", &DocHeaderFields::zNotes, 250},
    {"DeliveryMethod", &DocHeaderFields::zDeliveryMethod, 10},
    {"DeliveryDate", &DocHeaderFields::zDeliveryDate},
    {"Dispatch", &DocHeaderFields::zDispatch},
    {"Cash", &DocHeaderFields::zCash},
    {"Cheques", &DocHeaderFields::zCheques},
    {"CreditCards", &DocHeaderFields::zCreditCards},
    {"Vouchers", &DocHeaderFields::zVouchers},
    {"Transfers", &DocHeaderFields::zTransfers},
    {"TenderAmount1", &DocHeaderFields::zTenderAmount1},
    {"TenderAmount2", &DocHeaderFields::zTenderAmount2},
    {"TenderAmount3", &DocHeaderFields::zTenderAmount3},
    {"TenderAmount4", &DocHeaderFields::zTenderAmount4},
    {"Tendered", &DocHeaderFields::zTendered},
    {"TenderChange", &DocHeaderFields::zTenderChange},
    {"RoundingDown", &DocHeaderFields::zRoundingDown},
    {"RoundingUp", &DocHeaderFields::zRoundingUp},
    {"DTODate", &DocHeaderFields::zDTODate},
    {"DTOTime", &DocHeaderFields::zDTOTime},
    {"DTOUser", &DocHeaderFields::zDTOUser},
    {"DTOMacID", &DocHeaderFields::zDTOMacID},
    {"CashUpnumber", &DocHeaderFields::zCashUpnumber},
    {"CashUpdate", &DocHeaderFields::zCashUpdate},
    {"CashUptime", &DocHeaderFields::zCashUptime},
    {"UField1", &DocHeaderFields::zUField1, 250},
    {"UField2", &DocHeaderFields::zUField2, 250},
    {"UField3", &DocHeaderFields::zUField3, 250},
    {"UField4", &DocHeaderFields::zUField4, 250},
    {"UnAllocated", &DocHeaderFields::zUnAllocated},
    {"ReturnInvoice", &DocHeaderFields::zReturnInvoice},
    {"Deposit", &DocHeaderFields::zDeposit},
    {"Paid", &DocHeaderFields::zPaid},
    {"Balance", &DocHeaderFields::zBalance},
    {"RefInv", &DocHeaderFields::zRefInv},
    {"OrderBy", &DocHeaderFields::zOrderBy},
    {"PurchaseOrder", &DocHeaderFields::zPurchaseOrder},
    {"TermDays", &DocHeaderFields::zTermDays},
    {"Status", &DocHeaderFields::zStatus},
    {"PrintCount", &DocHeaderFields::zPrintCount},
    {"SBO_TimeStamp", &DocHeaderFields::zSBO_TimeStamp, 30},
    {"DeliveryAddress1", &DocHeaderFields::zDeliveryAddress1, 40},
    {"DeliveryAddress2", &DocHeaderFields::zDeliveryAddress2, 40},
    {"DeliveryAddress3", &DocHeaderFields::zDeliveryAddress3, 40},
    {"DeliveryAddress4", &DocHeaderFields::zDeliveryAddress4, 40},
    {"EODDate", &DocHeaderFields::zEODDate},
    {"Supervisor", &DocHeaderFields::zSupervisor},
    {"SAPDocNo", &DocHeaderFields::zSAPDocNo, 20},
    {"ServerStatus", &DocHeaderFields::zServerStatus},
    {"ServerDate", &DocHeaderFields::zServerDate},
    {"ServerTime", &DocHeaderFields::zServerTime},
    {"DCurr", &DocHeaderFields::zDCurr},
    {"D030", &DocHeaderFields::zD030},
    {"D060", &DocHeaderFields::zD060},
    {"D090", &DocHeaderFields::zD090},
    {"D120", &DocHeaderFields::zD120},
    {"D150", &DocHeaderFields::zD150},
    {"D180", &DocHeaderFields::zD180},
    {"DOver", &DocHeaderFields::zDOver},
    {"TotalLineDisc", &DocHeaderFields::zTotalLineDisc},
    {"TotalRebAmnt", &DocHeaderFields::zTotalRebAmnt},
    {"Weight", &DocHeaderFields::zWeight},
    {"Cases", &DocHeaderFields::zCases},
    {"Pallets", &DocHeaderFields::zPallets},
    {"Dimensions", &DocHeaderFields::zDimensions},
    {"DrCr", &DocHeaderFields::zDrCr},
    {"DetailLines", &DocHeaderFields::zDetailLines},
    {"TotalDiscount", &DocHeaderFields::zTotalDiscount},
    {"FinalTotal", &DocHeaderFields::zFinalTotal},
    {"ManProfit", &DocHeaderFields::zManProfit},
    {"ManDiscount", &DocHeaderFields::zManDiscount},
    {"ManVAT", &DocHeaderFields::zManVAT},
    {"ManTotal", &DocHeaderFields::zManTotal},
    {"Version", &DocHeaderFields::zVersion},
    {"ScanUser", &DocHeaderFields::zScanUser},
    {"ScanDate", &DocHeaderFields::zScanDate},
    {"ScanTime", &DocHeaderFields::zScanTime},
    {"SourceBranch", &DocHeaderFields::zSourceBranch},
    {"InUse", &DocHeaderFields::zInUse},
    {"CellPhone", &DocHeaderFields::zCellPhone},
    {"DocDiscVAT", &DocHeaderFields::zDocDiscVAT},
    {"DropSafe", &DocHeaderFields::zDropSafe},
    {"DispatchBranch", &DocHeaderFields::zDispatchBranch},
    {"OnlineAccount", &DocHeaderFields::zOnlineAccount},
    {"Wallets", &DocHeaderFields::zWallets},
    {"LoyaltyPnts", &DocHeaderFields::zLoyaltyPnts},
    {"LicenseNo", &DocHeaderFields::zLicenseNo},
    {"LicenseExpDate", &DocHeaderFields::zLicenseExpDate},
    {"CashierID", &DocHeaderFields::zCashierID},
    {"ExportDoc", &DocHeaderFields::zExportDoc},
    {"CCYSale", &DocHeaderFields::zCCYSale, 1},
    {"Transport", &DocHeaderFields::zTransport},
    {"RegNo", &DocHeaderFields::zRegNo, 20},
    {"MerkoDiscExcl", &DocHeaderFields::zMerkoDiscExcl},
    {"MerkoDiscIncl", &DocHeaderFields::zMerkoDiscIncl},
    {"MerkoDiscVAT", &DocHeaderFields::zMerkoDiscVAT},
    {"InUsePick", &DocHeaderFields::zInUsePick},
    {"DocOrigin", &DocHeaderFields::zDocOrigin},
    {"DocOriginRef", &DocHeaderFields::zDocOriginRef},
}};

// The header table of a table code; null for a code that has none.
const char* headerTable(const std::string& code) {
    // The comparison is exact: "doc" or "DOC " matches nothing and yields null, which GenerateSQL
    // reports as code "4". The result is one of these literals, so it can go into the statement
    // unquoted, while the caller's zDocTable text itself is never placed in the SQL.
    if (code == "DOC") return "DOCHeader";
    if (code == "ORD") return "ORDHeader";
    if (code == "TMP") return "TempHeader";
    if (code == "PRK") return "POSParkHeader";
    return nullptr;
}

}  // namespace

// Only the connection reference is bound here, so the connection must outlive the writer.
// zDocTable and zCheckDups start out empty, and GenerateSQL without a Prepare before it, or a
// zDocTable set by hand, stops at code "3".
TDocHeader::TDocHeader(db::Connection& xDatabase) : zDatabase(xDatabase) {}

// The span views the constant table and copies nothing, so it stays valid after the writer is
// gone.
std::span<const RecordColumn<DocHeaderFields>> TDocHeader::columns() { return HeaderColumns; }

// Must run before the caller fills in a row, since it wipes the data fields. It leaves the error
// state of the previous row alone; GenerateSQL clears that when it starts.
void TDocHeader::Prepare() {
    // Assigning only the base part resets the data fields in one step, including fields added to
    // the struct later. The whole object cannot be assigned, because zDatabase is a reference.
    static_cast<DocHeaderFields&>(*this) = DocHeaderFields();
    zReturnSQL.clear();
    zDocTable = "DOC";
    zCheckDups = "Y";
    // These two are data fields too, so their defaults have to be set after the base reset above,
    // which would otherwise empty them again.
    zVersion = "0.0.0.0";
    zExportDoc = "N";
}

// The checks run from cheap to costly and stop at the first failure: the blank tests and the table
// lookup need no database, and the stored-document query comes last. With both zCO and zBranch
// blank, the caller gets "1 - Company Code is Blank" and hears of the branch only on the next try.
std::string TDocHeader::GenerateSQL() {
    clearError();
    // Trimming serves the test only; a value with surrounding blanks passes and is used untrimmed
    // further down.
    if (os::trim(zCO).empty()) return fail("1", "Company Code is Blank");
    if (os::trim(zBranch).empty()) return fail("2", "Branch Code is Blank");
    if (os::trim(zDocTable).empty()) return fail("3", "Document Table Code is Blank");
    // A zDocTable of " DOC" passes the blank test above but finds no table here, because the
    // lookup gets the untrimmed text.
    const char* table = headerTable(zDocTable);
    if (!table) return fail("4", "Document Table Code is Invalid");

    // Only the document family is checked: the read looks at DOCHeader, which says
    // nothing about an order, a temporary or a parked document.
    if (zCheckDups == "Y" && zDocTable == "DOC" &&
        refuseStored(zQuery, zDatabase,
                     "SELECT [RecID] FROM DOCHeader WITH (NOLOCK)\r\n WHERE [CO] = " + quoted(zCO) +
                         "\r\n   AND [Branch] = " + quoted(zBranch) + "\r\n   AND [TxTp] = " + quoted(zTxTp) +
                         "\r\n   AND [DocNo] = " + quoted(zDocNo),
                     "DOCHEADER", zDocNo, zTxTp))
        return failure();

    // Names and values are both generated from HeaderColumns, which keeps the nth value under the
    // nth name. This assignment comes after every check, so a refused row never replaces an
    // earlier statement.
    zReturnSQL = std::string("INSERT INTO ") + table + " ( " + recordColumnNames<DocHeaderFields>(HeaderColumns) +
                 " ) VALUES ( " + recordValues<DocHeaderFields>(*this, HeaderColumns) + ")";
    return "0";
}

}  // namespace host
