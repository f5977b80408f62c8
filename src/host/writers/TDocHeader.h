#pragma once
#include <span>
#include <string>

#include "host/writers/RecordColumns.h"
#include "host/writers/RecordWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace host {

// The data fields of a document header: one per column of the header tables.
struct DocHeaderFields {
    std::string zCO, zBranch, zTxTp, zTillNo, zDocNo, zAccount, zTranDate, zTranTime, zName, zAddress1, zAddress2,
        zAddress3, zAddress4, zContact, zTelephone, zFax, zVATNumber, zSalesRep, zReference, zBaseType, zBaseRef,
        zVATIndicator, zWH, zPaymentDate, zDetails, zNotes, zDeliveryMethod, zDeliveryDate, zDispatch, zDTODate,
        zDTOTime, zDTOUser, zDTOMacID, zCashUpdate, zCashUptime, zUField1, zUField2, zUField3, zUField4, zUnAllocated,
        zReturnInvoice, zRefInv, zOrderBy, zPurchaseOrder, zStatus, zSBO_TimeStamp, zDeliveryAddress1,
        zDeliveryAddress2, zDeliveryAddress3, zDeliveryAddress4, zEODDate, zSupervisor, zSAPDocNo, zServerStatus,
        zServerDate, zServerTime, zDrCr, zVersion, zScanUser, zScanDate, zScanTime, zSourceBranch, zInUse, zCellPhone,
        zCCYSale, zDispatchBranch, zOnlineAccount, zLicenseNo, zLicenseExpDate, zCashierID, zExportDoc, zRegNo,
        zInUsePick, zDocOrigin, zDocOriginRef;
    double zDocDiscount = 0, zTotalVAT = 0, zTotalExcl = 0, zTotalIncl = 0, zTotalTaxable = 0, zTotalExempt = 0,
           zTotalCostExcl = 0, zTotalCostIncl = 0, zProfit = 0, zCash = 0, zCheques = 0, zCreditCards = 0,
           zVouchers = 0, zTransfers = 0, zTenderAmount1 = 0, zTenderAmount2 = 0, zTenderAmount3 = 0,
           zTenderAmount4 = 0, zTendered = 0, zTenderChange = 0, zRoundingDown = 0, zRoundingUp = 0, zDeposit = 0,
           zPaid = 0, zBalance = 0, zDCurr = 0, zD030 = 0, zD060 = 0, zD090 = 0, zD120 = 0, zD150 = 0, zD180 = 0,
           zDOver = 0, zTotalLineDisc = 0, zTotalRebAmnt = 0, zWeight = 0, zCases = 0, zPallets = 0, zDimensions = 0,
           zTotalDiscount = 0, zFinalTotal = 0, zManProfit = 0, zManDiscount = 0, zManVAT = 0, zManTotal = 0,
           zDocDiscVAT = 0, zDropSafe = 0, zWallets = 0, zTransport = 0, zMerkoDiscExcl = 0, zMerkoDiscIncl = 0,
           zMerkoDiscVAT = 0;
    int zAP = 0, zCashUpnumber = 0, zTermDays = 0, zPrintCount = 0, zDetailLines = 0, zLoyaltyPnts = 0;
};

// Builds the INSERT of one document header into the header table of a table code: "DOC"
// DOCHeader, "ORD" ORDHeader, "TMP" TempHeader, "PRK" POSParkHeader. It never runs the
// statement. A "DOC" header can first be looked for on the connection given here, so that
// a document is not stored twice.
class TDocHeader : public DocHeaderFields, public RecordWriter {
public:
    explicit TDocHeader(db::Connection& xDatabase);

    // Starts a new row: DocTable "DOC", CheckDups "Y", Version "0.0.0.0", ExportDoc "N",
    // every other field empty or 0, the statement empty.
    void Prepare();

    // "0" with the statement in zReturnSQL, or the code, " - " and the message of the first
    // failing check, leaving zReturnSQL as it was.
    std::string GenerateSQL();

    // The columns of the header tables in the order of the INSERT, each with its field.
    static std::span<const RecordColumn<DocHeaderFields>> columns();

    db::Connection& zDatabase;
    db::Query zQuery;
    std::string zCheckDups;  // "Y": refuse a "DOC" header that is already stored
    std::string zDocTable;
};

}  // namespace host
