#include <cctype>
#include <climits>
#include <optional>

#include "globalmasters/CreditorLedger.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace globalmasters {

using namespace host;
using namespace host::col;

namespace {

// The rebate number as the suite converts it: a whole number that fits 32 bits, blanks around
// it and leading zeros allowed.
std::optional<long> rebateNumber(const std::string& docNo) {
    std::string text = os::trim(docNo);
    if (text.empty()) return std::nullopt;
    std::size_t digits = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (text.size() <= digits) return std::nullopt;
    long long value = 0;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (text[0] == '-') value = -value;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<long>(value);
}

ReplaceTable agreementTable(const Server& S, const CRDRebatesUnit& unit, std::string table, std::string orderBy,
                            std::vector<ReplaceColumn> columns) {
    ReplaceTable t;
    t.where = " WHERE CO = " + quoted(S.RemoteTrigger.CO) + " AND Account = " + quoted(unit.account) +
              " AND RebateNo = " + quotedInteger(unit.rebateNo);
    t.readError = "SQL Error Reading : " + table + " \r";
    t.table = std::move(table);
    t.orderBy = std::move(orderBy);
    t.columns = std::move(columns);
    t.rowsRequired = false;
    return t;
}

std::string agreementName(const CRDRebatesUnit& unit) {
    return "[" + unit.account + "] - " + std::to_string(unit.rebateNo);
}

const std::vector<ReplaceColumn> stamps = {text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")};

std::vector<ReplaceColumn> withStamps(std::vector<ReplaceColumn> columns) {
    columns.insert(columns.end(), stamps.begin(), stamps.end());
    return columns;
}

// The six tables of one agreement, read in this order and inserted in this order: the header
// (its first row) and the details must be there; departments, branches, products and scales
// may be empty.
ReplaceJob crdrb_GetSourceData(const Server& S, const CRDRebatesUnit& unit) {
    ReplaceTable header =
        agreementTable(S, unit, "CRDRebateMst", "",
                       withStamps({text("CO"), text("Account"), text("SubAccount"), integer("RebateNo"),
                                   text("Description"), text("FromDate"), text("ToDate"), text("Status")}));
    header.rowsRequired = true;
    header.firstRowOnly = true;
    header.notFound = "Rebate Master Data NOT FOUND : " + agreementName(unit);
    ReplaceTable details = agreementTable(S, unit, "CRDRebateDet", "SeqNo",
                                          withStamps({text("CO"),           text("Account"),       text("SubAccount"),
                                                      integer("RebateNo"),  integer("SeqNo"),      text("FromDate"),
                                                      text("ToDate"),       text("RebateCode"),    text("Description"),
                                                      number("RebatePerc"), number("RebateValue"), text("ValueType"),
                                                      text("RebateType"),   text("Costed"),        text("ClaimMethod"),
                                                      text("ClaimFreq"),    text("ApplyDiscount"), text("Settlement"),
                                                      text("ProfitCalc"),   text("Product"),       text("Department"),
                                                      text("InterCompEx"),  text("Ranged"),        text("BCUse"),
                                                      text("BuyGroupAcc"),  text("CostedToRebate")}));
    details.rowsRequired = true;
    details.notFound = "Rebate Details NOT FOUND : " + agreementName(unit);
    ReplaceTable departments = agreementTable(
        S, unit, "CRDRebateDept", "SeqNo, DeptCode",
        withStamps({text("CO"), text("Account"), integer("RebateNo"), integer("SeqNo"), text("DeptCode"),
                    text("Description"), number("RebatePerc"), number("RebateValue"), text("ValueType")}));
    ReplaceTable branches = agreementTable(S, unit, "CRDRebateBrch", "SeqNo",
                                           withStamps({text("CO"), text("Account"), text("Branch"), integer("SeqNo"),
                                                       integer("RebateNo"), text("RebateCode"), text("InterCompEx")}));
    // Products are copied with every column head office holds; the numbers the other blocks
    // write by kind keep that kind here too.
    ReplaceTable products =
        agreementTable(S, unit, "CRDRebateProd", "SeqNo",
                       {integer("RebateNo"), integer("SeqNo"), number("RebatePerc"), number("RebateValue")});
    products.everyColumn = true;
    ReplaceTable scales = agreementTable(
        S, unit, "CRDRebateScale", "SeqNo",
        withStamps({text("CO"), text("Account"), integer("RebateNo"), integer("SeqNo"), number("FromAmount"),
                    number("ToValue"), number("RebatePerc"), number("RebateValue"), text("ValueType")}));

    ReplaceJob job;
    job.tables = {std::move(header),   std::move(details),  std::move(departments),
                  std::move(branches), std::move(products), std::move(scales)};
    job.placeOutcome = false;
    job.raiseUnbuildableRow = true;
    job.writeFailed = tagged(S, " - Failed to add data");
    return job;
}

// Downloading an agreement closes every other agreement of the account at the store; the
// downloaded one is written after this with head office's status.
std::string crdrb_Close_OldRebates(const Server& S, const CRDRebatesUnit& unit) {
    return "UPDATE CRDRebateMst SET  Status = " + quoted("C") + " WHERE CO = " + quoted(S.RemoteTrigger.CO) +
           " AND Account = " + quoted(unit.account);
}

bool failed(Server& S, const std::string& message) {
    S.RemoteTrigger.ReturnMsg = message;
    svr_WriteLog(S, message);
    return false;
}

// The store's copy of the agreement goes: its six tables in one transaction.
bool crdrb_DeleteTargetData(Server& S, const CRDRebatesUnit& unit, const ReplaceJob& job) {
    sfg_ClearSQL(S);
    for (const ReplaceTable& t : job.tables) sfg_AddSQL(S, replaceDeleteSql(t));
    if (!S.gData.vlx_ExecSQL(1)) return failed(S, tagged(S, " - Failed to delete old data"));
    svr_WriteLog(S, tagged(S, " - Rebate Agreement deleted : " + agreementName(unit)));
    return true;
}

}  // namespace

bool crdrb_Process(Server& S, CRDRebatesUnit& unit) {
    const std::string& txtp = S.RemoteTrigger.TxTp;
    unit.account = S.RemoteTrigger.Account;
    unit.rebateNo = 0;
    unit.crdrb_ReadError.clear();
    S.RemoteTrigger.ReturnMsg.clear();

    // A rebate number that is no number names no agreement: nothing is read or touched.
    std::optional<long> number = rebateNumber(S.RemoteTrigger.DocNo);
    if (!number) {
        unit.crdrb_ReadError = "Rebate Number is not a whole number : " + S.RemoteTrigger.DocNo;
        return failed(S, tagged(S, " - " + unit.crdrb_ReadError));
    }
    unit.rebateNo = *number;

    ReplaceJob job = crdrb_GetSourceData(S, unit);
    job.statementsBetween.push_back(crdrb_Close_OldRebates(S, unit));
    RowReplacement replacement(S, job);
    if (!replacement.read()) {
        const ReplaceOutcome& outcome = replacement.outcome();
        const bool headerGone = outcome.kind == ReplaceResult::NotFound && outcome.table == 0;
        // A removal takes the store's copy away whatever head office can give: the agreement
        // gone there (the removal done), only its header, or a read that failed. Any other type
        // leaves the store as it is until head office gives the whole agreement.
        if (txtp == "CRDRBD") {
            if (!crdrb_DeleteTargetData(S, unit, job)) return false;
            if (headerGone) return true;
        }
        if (outcome.kind == ReplaceResult::NotFound) unit.crdrb_ReadError = outcome.message;
        return failed(S, tagged(S, " - Source Data not Found") + "\r" + unit.crdrb_ReadError);
    }
    if (!replacement.write()) return failed(S, replacement.outcome().message);
    return true;
}

}  // namespace globalmasters
