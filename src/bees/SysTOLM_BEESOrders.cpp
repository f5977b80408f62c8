#include "bees/SysTOLM_BEESOrders.h"

#include <optional>
#include <stdexcept>

#include "host/login/SysLoadData.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Calendar.h"
#include "platform/os/Format.h"

// The unit is one class over four files: this one holds what both kinds of trigger share (the
// dispatch, the billing address, the send); SysTOLM_BEESOrdersImport.cpp and
// SysTOLM_BEESOrdersImportLines.cpp import the pending BEES orders ("BEEODG"), and
// SysTOLM_BEESOrdersUpdates.cpp carries a local sales order's changes to BEES.

namespace bees::orders {

std::string dq(const std::string& text) { return "\"" + text + "\""; }

void SplitISODateTime(const std::string& xISO, std::string& date, std::string& time) {
    const std::optional<long long> utc = os::parseIsoDateTime(xISO);
    if (!utc) throw std::invalid_argument("Invalid ISO date and time: " + dq(xISO));
    const os::LocalDateTime t = os::dateTimeAt(*utc);
    date = os::formatDate(t);
    time = os::formatTime(t);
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
