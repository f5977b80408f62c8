#include "bees/SysTOLM_BEESOrders.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <stdexcept>

#include "host/ReadQuery.h"
#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SysLoadData.h"
#include "platform/os/Format.h"

// The unit is one class over four files: this one holds what both kinds of trigger share (the
// dispatch, the billing address, the send); SysTOLM_BEESOrdersImport.cpp and
// SysTOLM_BEESOrdersImportLines.cpp import the pending BEES orders ("BEEODG"), and
// SysTOLM_BEESOrdersUpdates.cpp carries a local sales order's changes to BEES.

namespace bees::orders {

std::string dq(const std::string& text) { return "\"" + text + "\""; }

// --- calendar -----------------------------------------------------------------------------

namespace {

long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

}  // namespace

void SplitISODateTime(const std::string& xISO, std::string& date, std::string& time) {
    static const std::regex iso(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|z|[+-]\d{2}:?\d{2})?$)");
    std::smatch m;
    if (!std::regex_match(xISO, m, iso)) throw std::invalid_argument("Invalid ISO date and time: " + dq(xISO));
    long long y = std::stoll(m[1]);
    unsigned mo = std::stoul(m[2]), d = std::stoul(m[3]);
    int h = std::stoi(m[4]), mi = std::stoi(m[5]), s = m[6].matched ? std::stoi(m[6]) : 0;
    static const unsigned monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > monthDays[mo - 1] || h > 23 || mi > 59 || s > 59 ||
        (mo == 2 && d == 29 && !(y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))))
        throw std::invalid_argument("Invalid ISO date and time: " + dq(xISO));
    long long offset = 0;
    std::string zone = m[7].matched ? m[7].str() : "Z";
    if (zone != "Z" && zone != "z") {
        std::string digits = zone.substr(1);
        digits.erase(std::remove(digits.begin(), digits.end(), ':'), digits.end());
        offset = (std::stoll(digits.substr(0, 2)) * 60 + std::stoll(digits.substr(2, 2))) * 60;
        if (zone[0] == '-') offset = -offset;
    }
    long long secs = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s - offset;
    long long days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    long long rest = secs - days * 86400;
    civilFromDays(days, y, mo, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld/%02u/%02u", y, mo, d);
    date = buf;
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", rest / 3600, rest / 60 % 60, rest % 60);
    time = buf;
}

// --- dispatch and what both directions share ----------------------------------------------

bool TOrders::Process() {
    bool ok = runPaths({
        {"BEEODG", [this] { return ImportPendingOrders(); }},
        {"BEEODC",
         [this] {
             return guarded("[PatchCompleteOrders] Delivered orders not reported.", [this] { return PatchCompleteOrders(); });
         }},
        {"BEEODU", [this] { return localOrder("PatchOrder", &TOrders::PatchOrder); }},
        {"BEEODA", [this] { return localOrder("PostOrder", &TOrders::PostOrder); }},
        {"BEEODD", [this] { return localOrder("RemoveOrder", &TOrders::RemoveOrder); }},
    });
    for (db::Query* q : {&S.gData.vDebMstQuery, &S.gData.vMstQuery1, &S.gData.vMstQuery2, &S.gData.vQuery1})
        q->close();
    return ok;
}

// An error while an order is read or built fails this row alone, naming what was not sent;
// nothing goes to BEES and the pass goes on with the next row.
bool TOrders::guarded(const std::string& what, const std::function<bool()>& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        return fail(what + " Reason: " + e.what());
    }
}

Json TOrders::BillingAddressObj(const std::string& account) {
    Json address = Json::object();
    db::Query& q = S.gData.vQuery1;
    std::string sql = "SELECT * FROM DEBMstAddresses WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(S.DebtorShareBranch) + "\r\n   AND [Account] = " +
                      host::quoted(account) + "\r\n   AND [BillingAddr] = " + host::quoted("Y");
    const std::string buildError = "[BillingAddressObj] - ERROR Building Billing Address JSON - ";
    const host::ReadStatus read = host::readQuery(q, S.gData.Vorlane, sql);
    if (!read) {
        fail("[BillingAddressObj] - ERROR Reading DEBMstAddresses - " + read.message);
        fail(buildError + read.message);
        throw std::runtime_error(buildError + read.message);
    }
    if (q.eof()) return address;
    try {
        const std::string line1 = os::trim(q.text("Address1")), line2 = os::trim(q.text("Address2")),
                          line3 = os::trim(q.text("Address3")), line4 = os::trim(q.text("Address4")),
                          city = q.text("CityCode"), latitude = q.text("Latitude"), longitude = q.text("Longitude");
        std::string error;
        host::sld_GetCityDetail(S, city, &error);
        // An address never goes out with a city that a failed read left empty.
        if (!error.empty()) throw std::runtime_error("city " + dq(city) + " could not be read - " + error);
        const host::WorkVars& w = S.Work;
        address["addressLine1"] = line1;
        address["addressLine2"] = line2;
        address["addressLine3"] = line3;
        address["addressLine4"] = line4;
        address["city"] = w.WorkStr[4];
        address["state"] = w.WorkStr[1];
        address["country"] = S.ModuleParams["SYS"][202];
        address["zipCode"] = w.WorkStr[3];
        address["geoCoordinates"] = Json{{"latitude", latitude}, {"longitude", longitude}};
    } catch (const std::exception& e) {
        fail(buildError + e.what());
        throw std::runtime_error(buildError + e.what());
    }
    return address;
}

bool TOrders::SendOrders(const Json& payload, const std::string& method) {
    const std::string token = "Failed to Generate Access Token for Orders: ";
    const std::string verb = os::trim(method);
    if (verb == "PATCH") return send({RelayOp::UpdateOrders, token, "Update Order Failed: "}, payload);
    if (verb == "POST") return send({RelayOp::CreateOrders, token, "Create Order Failed: "}, payload);
    if (verb == "DELETE") return send({RelayOp::DeleteOrders, token, "Orders Delete Failed: "}, payload);
    return fail("Unknown order method " + dq(method));
}

}  // namespace bees::orders
