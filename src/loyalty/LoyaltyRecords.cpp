/*
 * Keeps the column lists of the loyalty and voucher tables and builds upserts and conditions from
 * them. Each list is wrapped in a layout under its store table name; upsertOn joins the layout's
 * columns with the caller's key and the name tableOn gives for the target side. A column added to
 * a list therefore enters the upserts built from that layout, and the target table must have it.
 */
#include "loyalty/LoyaltyRecords.h"

#include "host/writers/SqlBatch.h"

namespace loyalty::records {

using namespace host::lay;

namespace {

// RecID, which the all-members read pages by, is not listed here, so the upsert does not carry the
// source's value across.
constexpr host::LayoutColumn MemberColumns[] = {
    T("CO"),        I("VIPNo"),        T("SourceBranch"), T("VIPCardNo"),    T("Name"),       T("Title"),
    T("Address1"),  T("Address2"),     T("Address3"),     T("Address4"),     T("PostCode"),   T("CellNo"),
    T("Telephone"), T("EMail"),        T("DateJoined"),   T("BirthDate"),    T("IDNo"),       T("Gender"),
    T("Status"),    T("VIPPackCode"),  T("VIPGradeCode"), T("VendorCardNo"), T("DEBAccount"), T("DTODate"),
    T("DTOTime"),   T("DTOUser"),      T("DTOMacID")};

// Categories have no SourceBranch, unlike the other lists here, so a condition that names a branch
// cannot be used on them.
constexpr host::LayoutColumn MemberCategoryColumns[] = {T("CO"),      I("VIPNo"),   T("VIPCatCode"), T("DTODate"),
                                                        T("DTOTime"), T("DTOUser"), T("DTOMacID")};

constexpr host::LayoutColumn MemberCardColumns[] = {T("CO"),      I("VIPNo"),   T("OldCardNo"),
                                                    T("NewCardNo"), T("SourceBranch"), T("DTODate"),
                                                    T("DTOTime"), T("DTOUser"), T("DTOMacID")};

// The one list without the DTO stamp columns: an update list that names them does not fit
// documents.
constexpr host::LayoutColumn DocumentColumns[] = {
    T("CO"),           I("VIPNo"),         T("SourceBranch"),  T("TxTp"),          T("DocNo"),
    T("TranDate"),     F("TotCostExcl"),   F("TotCostIncl"),   F("DocTotalExcl"),  F("DocTotalIncl"),
    F("Profit"),       F("GP"),            F("HouseExcl"),     F("HouseIncl"),     F("HouseCostExcl"),
    F("HouseCostIncl"), F("HouseProfit"),  F("HouseGP"),       I("Points")};

constexpr host::LayoutColumn PointTxanColumns[] = {
    T("CO"),      I("VIPNo"),   T("TranDate"), T("TxTp"),     T("Details"),  T("DocNo"),   T("Reference"),
    T("DrCr"),    I("Points"),  T("DTODate"),  T("DTOTime"),  T("DTOUser"),  T("DTOMacID"), T("SourceBranch")};

constexpr auto VoucherColumns = std::to_array<host::LayoutColumn>({
    T("CO"), T("VoucherBranch"), T("VoucherNo"), T("VoucherType"), T("DateCreated"), T("VoucherExpDate"),
    F("Amount"), F("VAT"), T("VoucherTxTp"), T("Status"), T("DocTxTp"), T("DocNo"), T("TillNo"), T("Account"),
    T("Name"), T("Address1"), T("Address2"), T("Address3"), T("Address4"), T("Phone"), T("IDNo"), T("Description"),
    T("PaidDate"), T("PaidTillNo"), T("PaidTxTp"), T("PaidDocNo"), T("Cashed"), T("BaseBranch"), T("BaseVoucherNo"),
    F("BaseVoucherAmnt"), T("TargetBranch"), T("TargetVoucherNo"), F("TargetVoucherAmnt"), T("DTODate"),
    T("DTOTime"), T("DTOUser"), T("DTOMacID"), T("VoucherKey"), T("PensionNo"), T("ExternalNo"), F("HandlingFee"),
    T("RetnCounterNo"), T("OrigInvoiceNo"), T("PickUpDate"), T("PickUpTime"), I("CashupNo"), T("PickupTill"),
    T("EmptiesVerified"), T("ReferenceNo"), T("EMail"), I("OrderNo"), I("BufferPeriod")});

// The buffer period is the store's own: a voucher new at head office takes the table's default.
constexpr std::string_view VoucherUploadLeftOut[] = {"BufferPeriod"};
// Derived from the full list, so a column added to VoucherColumns is uploaded too unless
// VoucherUploadLeftOut names it.
constexpr auto VoucherUploadColumns = without(VoucherColumns, VoucherUploadLeftOut);

}  // namespace

const host::Layout Member{"POSVIPMembers", MemberColumns};
const host::Layout MemberCategory{"POSVIPMemCats", MemberCategoryColumns};
const host::Layout MemberCard{"POSVIPMemCards", MemberCardColumns};
const host::Layout Document{"POSVIPDocs", DocumentColumns};
const host::Layout PointTxan{"POSVIPTxan", PointTxanColumns};
const host::Layout Voucher{"POSVouchers", VoucherColumns};
const host::Layout VoucherUpload{"POSVouchers", VoucherUploadColumns, VoucherUploadLeftOut};

// The pointers refer to namespace-scope constants and stay valid while the program runs. A new
// layout must be added by hand, and POSVouchers appears twice because both of its layouts are
// listed.
std::vector<const host::Layout*> all() {
    return {&Member, &MemberCategory, &MemberCard, &Document, &PointTxan, &Voucher, &VoucherUpload};
}

std::string tableOn(const host::Layout& record, Side side) {
    std::string table(record.table);
    // Only a name that starts with POSVIP changes, and only in its first three letters:
    // POSVIPMembers becomes GSMVIPMembers at head office, while POSVouchers is the same on both
    // sides.
    if (side == Side::HeadOffice && table.rfind("POSVIP", 0) == 0) table.replace(0, 3, "GSM");
    return table;
}

// A layout names no key of its own, so the caller passes the columns that identify a row, such as
// VIPNo and OldCardNo for a card.
host::Upsert upsertOn(const host::Layout& record, Side side, std::initializer_list<std::string_view> key) {
    return host::Upsert(tableOn(record, side), host::replaceColumns(record), key);
}

// Reads the row the query currently stands on, so the caller must position it first. The five
// columns are those of DocumentKeys::condition, so the result covers the point transactions of one
// member's document, not a single one.
std::string txanKeyCondition(const db::Query& row) {
    std::string where;
    for (std::string_view name : {"VIPNo", "TxTp", "DocNo", "CO", "SourceBranch"}) {
        where += where.empty() ? " WHERE " : " AND ";
        // VIPNo is read as an integer, as its layout declares it, and the other four keys as text.
        std::string value = name == "VIPNo" ? host::quotedInteger(row.field(name).asInteger())
                                            : host::quoted(row.field(name).asString());
        where += "[" + std::string(name) + "] = " + value;
    }
    return where;
}

}  // namespace loyalty::records
