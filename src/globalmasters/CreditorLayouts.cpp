/*
 * Describes the creditor master table as data: a constexpr column array, a named layout built on
 * it, and a list of layouts handed out as a span. The array stays private to this source file, so
 * other code reaches the columns through CRDMaster or all().
 */
#include "globalmasters/CreditorLayouts.h"

namespace globalmasters::layouts {

using namespace host::lay;

namespace {

// One row per company and creditor account. Read at head office by the same names; Status,
// the dates and the create and change stamps are copied as they stand there.
constexpr host::LayoutColumn CRDMasterColumns[] = {
    T("CO"), T("Branch"), T("Account"), T("Name"), T("BusAddress1"), T("BusAddress2"), T("BusAddress3"),
    T("BusAddress4"), T("BusPostCode"), T("PostAddress1"), T("PostAddress2"), T("PostAddress3"), T("PostAddress4"),
    T("PostCode"), T("Telephone"), T("Telephone2"), T("Fax"), T("CellPhone"), T("EMail"), T("Contact"),
    T("BillToAccount"), F("CRLimit"), T("SuppAcc"), T("Currency"), T("Reason"), T("AccountType"), T("Category"),
    T("GroupCode"), T("PartialOrders"), F("MonthEnd"), T("Trade"), T("GLNo"), T("PayMthd"), F("Balance"),
    T("CommsMthd"), F("DeliveryBalance"), T("GRVCredPost"), T("GRVDocType"), T("GRVVATInd"), T("BankName"),
    T("BankBranchName"), T("BankBranchCode"), T("BankAccNo"), T("BankAccName"), T("Notepad"), T("CreateDate"),
    T("CreateTime"), T("CreateUser"), T("CreateMacID"), T("DTODate"), T("DTOTime"), T("DTOUser"), T("DTOMacID"),
    T("MainAccount"), T("PurCardRule"), T("VATNumber"), T("Status"), T("VATIndicator"), T("Category2"), T("TermCode"),
    F("TermFromValue"), T("TermFromType"), T("TermFrom"), F("TermDiscount"), T("StockTakeDate"), T("Buyer"),
    T("CalMonth"), T("DCSupplier"), T("DestCO"), T("DestBranch"), T("DebAccount"), T("CRDselItems"), T("AllowReturns"),
    T("Version"), F("BCAdjFactor"), T("BCAdjFrom"), T("BCAdjTo"), T("BCPriceIncr"), T("Simplifier"), T("BrolixAccNo"),
    I("Exterm01"), I("Exterm02"), I("Exterm03"), I("Exterm04"), I("Exterm05"), I("Exterm06"), I("Exterm07"),
    I("Exterm08"), I("Exterm09"), I("Exterm10"), I("Exterm11"), I("Exterm12"), T("VorlaneAccNo"), F("DefaultGP"),
    T("BankAuth"), T("BankUpdBy"), T("BankAuthBy"), T("Admin"), T("CrossOrder"), T("OrderMandatory"), T("GRVProcess"),
    T("GRVVATCalc"), T("BuyGroupAccNo"), T("BEE"), T("BEEScore"), T("BEEExpDate"), T("GRVAutoGLog"), T("CORegNo"),
    T("SimplifierSign"), F("SimplifierPerc"), T("HoldingAccount"), T("QMZVendorCode"), T("Consolidate"),
};

// Only the address of CRDMaster is stored, so the list can stand before the definition and does
// not depend on initialisation order. A further layout must be added here too, or all() will not
// return it.
const host::Layout* const allLayouts[] = {&CRDMaster};

}  // namespace

// A const at namespace scope is local to its source file by default; the extern declaration in the
// included header is what lets other files link to this one.
const host::Layout CRDMaster{"CRDMaster", CRDMasterColumns};

// The span owns nothing and points at a static array, so it stays valid for the life of the
// program.
std::span<const host::Layout* const> all() { return allLayouts; }

}  // namespace globalmasters::layouts
