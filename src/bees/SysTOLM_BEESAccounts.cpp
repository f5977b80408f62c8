/*
 * Turns debtor rows into one JSON array of accounts and sends it, or sends just the list of
 * account numbers to delete. Process loads the debtors into the shared query vDebMstQuery, and
 * both builders then walk that cursor, so the load has to come first. While an account is built,
 * its addresses and representatives are read through vQuery1, vQuery2 and vQuery3, which leaves
 * the debtor cursor where it was. City and reason lookups leave their answers in S.Work.WorkStr,
 * so those slots must be used before another lookup fills them. An exception in one account ends
 * the build before anything is sent.
 */
#include "bees/SysTOLM_BEESAccounts.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "host/login/SysLoadData.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Calendar.h"
#include "platform/os/Format.h"

namespace bees::accounts {

namespace {

const SendStep CreateStep{RelayOp::CreateAccount, "Failed to Create Accounts: ", "Failed to Create Accounts: "};
const SendStep DeleteStep{RelayOp::DeleteAccounts, "Failed to Delete Accounts: ", "Failed to Delete Accounts: "};

// A failure while building one account: its text is the row's message, already logged.
struct AccountError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The match is exact, case included, and whatever is not listed, a blank too, becomes CASH:
// "Cheque" gives CHECK but "cheque" gives CASH. The result serves both as the payment method and
// as the type of the payment terms.
std::string paymentMethod(const std::string& payMthd) {
    if (payMthd == "Bank Transfer") return "BANK_SLIP";
    if (payMthd == "Cheque") return "CHECK";
    if (payMthd == "Cash") return "CASH";
    if (payMthd == "Credit Card") return "CREDIT_CARD_POS";
    return "CASH";
}

// Upper case is used for the comparison only: "o" gives ACTIVE, while a code not listed comes back
// exactly as it was stored. Whatever is not ACTIVE makes accountObject look up a reason.
std::string accountStatus(const std::string& status) {
    const std::string s = os::upper(status);
    if (s == "O") return "ACTIVE";
    if (s == "C" || s == "X") return "BLOCKED";
    if (s == "T" || s == "I" || s == "H") return "INACTIVE";
    return status;
}

// "yyyy/mm/dd" as a day; throws for anything else.
os::Day shortDate(const std::string& text) {
    const std::optional<os::Day> day = os::parseDate(text);
    if (!day) throw std::invalid_argument("'" + text + "' is not a valid date");
    return *day;
}

}  // namespace

bool TAccounts::Process() {
    // A failed load skips the builders, yet the query is closed on both outcomes. A create that
    // got as far as sending has closed it already; this close serves the delete path and the early
    // failures.
    bool ok = LoadDebtorAccounts() && runPaths({{"BEEACD", [this] { return BuildAccountIdsPayload(); }},
                                                {"BEEACA", [this] { return BuildAccountsPayload(); }}});
    S.gData.vDebMstQuery.close();
    return ok;
}

bool TAccounts::LoadDebtorAccounts() {
    std::string sql = "SELECT * FROM DEBMaster\r\n WHERE [CO] = " + host::quoted(T.CO) + "\r\n   AND [Branch] = " +
                      host::quoted(S.DebtorShareBranch);
    // A blank account on the row selects all debtors of the share branch, for a delete as well as
    // for a create.
    if (!os::trim(T.Account).empty()) sql += "\r\n AND [Account] = " + host::quoted(T.Account);
    // Only the create asks for the BEES flag, so a delete also reaches debtors whose flag is not
    // "Y".
    if (typeIs("BEEACA")) sql += "\r\n AND [BEESInd] = " + host::quoted("Y");
    return readRows(S.gData.vDebMstQuery, sql, "No Debtor Accounts Found to Create Accounts Payload.",
                    "SQL Error Getting Accounts Data [DEBMaster]: ");
}

// The delete payload is a single object holding the numbers, such as {"accountId": ["A1", "A2"]},
// whereas the create sends a bare array of account objects.
bool TAccounts::BuildAccountIdsPayload() {
    db::Query& d = S.gData.vDebMstQuery;
    Json ids = Json::array();
    for (d.first(); !d.eof(); d.next()) ids.push_back(d.text("Account"));
    Json payload;
    payload["accountId"] = ids;
    return SendAccountsDelete(payload);
}

bool TAccounts::BuildAccountsPayload() {
    db::Query& d = S.gData.vDebMstQuery;
    Json accounts = Json::array();
    for (d.first(); !d.eof(); d.next()) {
        // Nothing is sent when one account cannot be built whole: the row fails naming it.
        try {
            accounts.push_back(accountObject(d));
        } catch (const AccountError&) {
            // The row's message was set where this was thrown, and another call to fail would
            // replace it. AccountError is itself a std::exception, so this handler has to stay
            // ahead of the general one.
            return false;
        } catch (const std::exception& e) {
            // The cursor still stands on the debtor that failed, so its number can be read here
            // for the message.
            return fail("Failed to build account " + d.text("Account") + ": " + e.what());
        }
    }
    d.close();  // the debtors are in the payload now: their rows go before it is sent
    return SendAccountsCreate(accounts);
}

// Builds one account from the row the cursor is on, without moving it. Many optional values are
// left out when blank rather than sent empty. Address and representative failures leave as
// AccountError with the row already failed; a bad date or reason code leaves as a plain
// runtime_error that BuildAccountsPayload still has to report.
Json TAccounts::accountObject(const db::Query& d) {
    const std::string account = d.text("Account");
    const std::string name = os::trim(d.text("Name"));
    const std::string tradeName = os::trim(d.text("TradeName"));
    Json o;
    o["vendorAccountId"] = account;
    o["customerAccountId"] = account;
    o["displayName"] = tradeName.empty() ? name : tradeName;
    if (!name.empty()) o["legalName"] = name;
    o["billingAddress"] = BillingAddressObj(account);
    o["challengeIds"] = Json::array({d.text("LicenseNo")});
    if (!os::trim(d.text("Channel")).empty()) o["channel"] = d.text("Channel");
    Json contacts = Json::array();
    if (!os::trim(d.text("Email")).empty()) contacts.push_back(Json{{"type", "EMAIL"}, {"value", d.text("Email")}});
    if (!os::trim(d.text("Telephone")).empty())
        contacts.push_back(Json{{"type", "PHONE"}, {"value", d.text("Telephone")}});
    o["contacts"] = contacts;
    o["createdAt"] = host::sfg_ISODateTimeUTC(d.text("CreateDate"), d.text("CreateTime"));
    o["deliveryAddress"] = DeliveryAddressObj(account);
    if (!os::trim(d.text("DefBranch")).empty()) o["deliveryCenterId"] = d.text("DefBranch");
    if (!os::trim(d.text("Region")).empty()) o["deliveryRegion"] = host::sld_GetDEBRegion(S, d.text("Region"));
    std::string route;
    // The looked-up route is kept in a local as well, because salesRoute further down repeats it.
    // With a blank Route both keys are absent.
    if (!os::trim(d.text("Route")).empty()) o["deliveryRoute"] = route = host::sld_GetDEBRoute(S, d.text("Route"));
    if (!os::trim(d.text("DeliveryScheduleId")).empty()) o["deliveryScheduleId"] = d.text("DeliveryScheduleId");
    o["hasEmptiesLoan"] = d.text("HasEmptiesLoan") == "Y";
    o["hasOverprice"] = d.text("Interest") == "Y";
    o["hasPONumberRequirement"] = d.text("CustOrderNo") == "Y";
    o["isKeyAccount"] = false;
    const std::string expiry = d.text("LicenseExpDate");
    // Without an expiry date the whole licence object is left out, even if the debtor has a
    // licence number.
    if (!expiry.empty()) {
        os::Day until;
        try {
            until = shortDate(expiry);
        } catch (const std::exception& e) {
            // The prefix names the column, since the text from shortDate holds only the offending
            // value.
            throw std::runtime_error(std::string("invalid LicenseExpDate - ") + e.what());
        }
        const long long left = (until - os::dayOf(S.clock().now())).count();
        Json licence;
        licence["description"] = d.text("LicenseDescription");
        licence["expirationDate"] = os::formatDate(until, "-");
        licence["number"] = d.text("LicenseNo");
        // Whole days decide, and the expiry day itself still counts as valid time. On 10 June, an
        // expiry of 9 June gives -1 and EXPIRED, 10 June gives 0 and 10 July gives 30, both
        // ABOUT_TO_EXPIRE, and 11 July gives 31 and VALID.
        licence["status"] = left < 0 ? "EXPIRED" : left <= 30 ? "ABOUT_TO_EXPIRE" : "VALID";
        licence["type"] = d.text("LicenseType");
        o["liquorLicense"] = Json::array({licence});
    }
    const std::string contact = d.text("Contact");
    o["owner"] = Json{{"email", d.text("Email")},
                      {"firstName", host::sfg_TextBefore(contact, ' ', "")},
                      {"lastName", host::sfg_TextAfter(contact, ' ', "")},
                      {"phone", d.text("Telephone")}};
    const std::string method = paymentMethod(d.text("PayMthd"));
    o["paymentMethods"] = Json::array({method});
    long long days = d.field("TermFromValue").asInteger();
    Json term;
    // Zero days are sent as 1; other values go through unchanged.
    term["days"] = days == 0 ? 1 : days;
    term["minimumOrderTotal"] = 0;
    Json terms;
    terms["termPeriods"] = Json::array({term});
    terms["type"] = method;
    o["paymentTerms"] = Json::array({terms});
    o["pickupAllowed"] = d.text("PickupAllowed") == "Y";
    const double costPlus = d.field("CostPlus").asFloat();
    // A positive CostPlus takes precedence over the debtor's price category. The list id is its
    // digits without the point, so a value formatted as "12.5" becomes "MKP125".
    if (costPlus > 0) {
        std::string digits = os::formatNumber(costPlus);
        digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        o["priceListId"] = "MKP" + digits;
    } else {
        o["priceListId"] = os::trim(d.text("PriceCat"));
    }
    // No result means no contact was found, and the key is then left out instead of being sent as
    // an empty array.
    if (std::optional<Json> reps = RepresentativesArray(account)) o["representatives"] = *reps;
    if (!route.empty()) o["salesRoute"] = route;
    o["segment"] = host::sld_GetDEBCategory1(S, d.text("Category"));
    const std::string status = accountStatus(d.text("Status"));
    o["status"] = status;
    if (status != "ACTIVE") {
        std::string error;
        bool found = host::sld_GetCodeMaster(S, "DEBRSN", d.text("ReasonCode"), &error);
        // An unknown reason code only leaves statusReason out, but a failed read stops the
        // account. The error text is what tells the two apart, so it is tested before found.
        if (!error.empty()) throw std::runtime_error("reason code read failed - " + error);
        if (found && !S.Work.WorkStr[1].empty()) o["statusReason"] = S.Work.WorkStr[1];
    }
    std::string subSegment = host::sld_GetDEBCategory2(S, d.text("Category2"));
    if (!subSegment.empty()) o["subSegment"] = subSegment;
    // A debtor without a VAT number is identified by the licence number instead.
    o["taxId"] = d.text("VATNumber").empty() ? d.text("LicenseNo") : d.text("VATNumber");
    o["timezone"] = "Africa/Johannesburg";
    return o;
}

// Reads the account's address whose flag column holds "Y"; flag is put into the SQL as a column
// name, and both callers pass a literal. Only the first row is used, and no row gives an empty
// object. Database and city failures are thrown for the caller to word.
Json TAccounts::addressObj(db::Query& q, const std::string& account, const char* flag) {
    std::string sql = "SELECT * FROM DEBMstAddresses WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(S.DebtorShareBranch) + "\r\n   AND [Account] = " +
                      host::quoted(account) + "\r\n   AND [" + flag + "] = " + host::quoted("Y");
    // The address's own failure path (its caller) names the address around the database's words.
    const host::ReadStatus read = host::readQuery(q, S.gData.Vorlane, sql);
    if (!read) read.rethrow();
    Json a = Json::object();
    if (q.eof()) return a;
    const std::string city = q.text("CityCode");
    a["address"] = os::trim(q.text("Address1"));
    // The values are copied out before the query is closed, because its row is gone afterwards.
    const std::string latitude = q.text("Latitude"), longitude = q.text("Longitude"), street = a["address"];
    q.close();
    std::string error;
    bool found = host::sld_GetCityDetail(S, city, &error);
    // An address is never sent with a city that a failed read left empty.
    if (!error.empty()) throw std::runtime_error("city " + city + " could not be read - " + error);
    // A city that was read without error but not found still gives an address, with city, state
    // and zipcode empty.
    a["city"] = found ? S.Work.WorkStr[4] : "";
    a["latitude"] = latitude;
    a["longitude"] = longitude;
    a["state"] = found ? S.Work.WorkStr[1] : "";
    a["zipcode"] = found ? S.Work.WorkStr[3] : "";
    return a;
}

// On failure this logs, fails the row and throws. AccountError is local to this source, so a
// caller elsewhere can catch it only as std::runtime_error or a wider type.
Json TAccounts::BillingAddressObj(const std::string& account) {
    try {
        return addressObj(S.gData.vQuery1, account, "BillingAddr");
    } catch (const std::exception& e) {
        host::svr_WriteLog(S, std::string("[BillingAddressObj] - ERROR Reading DEBMstAddresses - ") + e.what(),
                           host::LogKind::Error, host::LogDir::In);
        // fail has to run before the throw, because the exception takes its text from T.ReturnMsg.
        fail(std::string("[BillingAddressObj] - ERROR Building Billing Address JSON - ") + e.what());
        throw AccountError(T.ReturnMsg);
    }
}

// Works like BillingAddressObj, but on the shipping flag and with a query of its own.
Json TAccounts::DeliveryAddressObj(const std::string& account) {
    try {
        return addressObj(S.gData.vQuery2, account, "ShippingAddr");
    } catch (const std::exception& e) {
        host::svr_WriteLog(S, std::string("[DeliveryAddressObj] - ERROR Reading DEBMstAddresses - ") + e.what(),
                           host::LogKind::Error, host::LogDir::In);
        fail(std::string("[DeliveryAddressObj] - ERROR Reading Shipping Address JSON - ") + e.what());
        throw AccountError(T.ReturnMsg);
    }
}

std::optional<Json> TAccounts::RepresentativesArray(const std::string& account) {
    db::Query& q = S.gData.vQuery3;
    std::string sql = "SELECT * FROM DEBContacts WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(S.DebtorShareBranch) + "\r\n   AND [Account] = " +
                      host::quoted(account) + "\r\n   AND [Title] = " + host::quoted("MAIN");
    // The empty second text goes with accepting an empty result: a debtor without a MAIN contact
    // is no error and is handled by the eof test that follows.
    if (!readRows(q, sql, "", "[RepresentativesArray]: ERROR Reading DEBContacts - ")) throw AccountError(T.ReturnMsg);
    if (q.eof()) return std::nullopt;
    Json reps = Json::array();
    for (q.first(); !q.eof(); q.next()) {
        Json r;
        r["email"] = q.text("Email");
        r["name"] = q.text("Name");
        r["phone"] = q.text("Cellphone");
        r["primary"] = q.text("Title") == "MAIN";
        r["role"] = "SALES";
        r["supervisor"] = Json{{"email", q.text("Email")}, {"name", q.text("Name")}, {"phone", q.text("Cellphone")}};
        reps.push_back(std::move(r));
    }
    q.close();
    return reps;
}

bool TAccounts::SendAccountsDelete(const Json& payload) { return send(DeleteStep, payload); }

bool TAccounts::SendAccountsCreate(const Json& payload) { return send(CreateStep, payload); }

}  // namespace bees::accounts
