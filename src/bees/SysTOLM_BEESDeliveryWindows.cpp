#include "bees/SysTOLM_BEESDeliveryWindows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/Server.h"
#include "host/Utilities.h"
#include "platform/os/Format.h"

namespace bees {

namespace {

// A day as "yyyy" + sep + "mm" + sep + "dd".
std::string dayText(const std::tm& d, const char* sep) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%s%02d%s%02d", d.tm_year + 1900, sep, d.tm_mon + 1, sep, d.tm_mday);
    return buf;
}

// The calendar day `offset` days after the given one (noon, so no clock change moves it).
std::tm dayAfter(int year, int month, int day, int offset) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day + offset;
    tm.tm_hour = 12;
    std::time_t t = timegm(&tm);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

// The fee text read with "." as separator; 0 when it is not a plain number.
double feeValue(const std::string& text) {
    std::string t = os::trim(text);
    if (t.empty()) return 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return 0;
    for (char c : t)
        if (c == ',' || c == 'x' || c == 'X') return 0;  // no grouping and no hexadecimal
    return v;
}

}  // namespace

bool TDeliveryWindow::Process() {
    return runPaths({{"BEEDWD", [this] { return SendDeliveryWindows(BuildDeliveryWindowDeletePayload(), "DELETE"); }},
                     {"BEEDWA", [this] { return SendDeliveryWindows(BuildDeliveryWindowsPayload(), "POST"); }}});
}

Json TDeliveryWindow::BuildDeliveryWindowDeletePayload() const {
    Json window;
    window["id"] = T.DocNo;
    return Json::array({window});
}

Json TDeliveryWindow::BuildDeliveryWindowsPayload() const {
    const os::LocalDateTime now = S.clock().now();
    const double fee = feeValue(T.Text2);
    Json windows = Json::array();
    for (int i = 1; i <= 7; ++i) {
        std::tm day = dayAfter(now.year, now.month, now.day, i);
        std::size_t weekday = day.tm_wday == 0 ? 7 : static_cast<std::size_t>(day.tm_wday);  // Monday 1
        // A mask shorter than the week leaves the missing days open for delivery.
        if (weekday <= T.Text1.size() && T.Text1[weekday - 1] == 'N') continue;
        std::tm before = dayAfter(now.year, now.month, now.day, i - 1);
        Json w;
        w["id"] = dayText(day, "");
        w["deliveryScheduleId"] = "daily";
        w["deliveryDate"] = dayText(day, "-");
        w["expirationDate"] = host::sfg_ISODateTimeUTC(dayText(before, "-"), "23:59:59");
        w["type"] = "EXPRESS";
        w["fee"]["value"] = fee;
        windows.push_back(w);
    }
    return windows;
}

bool TDeliveryWindow::SendDeliveryWindows(const Json& windows, const std::string& mode) {
    if (mode == "DELETE")
        return send({RelayOp::DeleteDeliveryWindows, "Failed to Create/Delete Delivery Windows: ",
                     "Failed to Delete Delivery Windows: "},
                    windows);
    return send({RelayOp::CreateDeliveryWindows, "Failed to Create/Delete Delivery Windows: ",
                 "Failed to Create Delivery Windows: "},
                windows);
}

}  // namespace bees
