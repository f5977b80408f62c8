/*
 * Offers a delivery window for each open day of the coming week, or deletes one window by its id.
 * Nothing is read from the database: the row supplies the id to delete in DocNo, the weekday mask
 * in Text1 and the fee in Text2.
 */
#include "bees/SysTOLM_BEESDeliveryWindows.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "platform/os/Calendar.h"
#include "platform/os/Format.h"

namespace bees {

namespace {

// The fee text read with "." as separator; 0 when it is not a plain number.
double feeValue(const std::string& text) {
    std::string t = os::trim(text);
    if (t.empty()) return 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The whole text must be used up, so "12.50" gives 12.5 but "12 each" gives 0. The finite test
    // turns away "inf" and "nan", which strtod accepts.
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
    const os::Day today = os::dayOf(S.clock().now());
    const double fee = feeValue(T.Text2);
    Json windows = Json::array();
    // Counting starts at 1, so today gets no window. If the mask closes all seven days, an empty
    // array is sent.
    for (int i = 1; i <= 7; ++i) {
        const os::Day day = today + std::chrono::days{i};
        // The mask runs from Monday to Sunday: with "YYYYYNN", Saturday is 6 and reads index 5, an
        // 'N', so it is skipped.
        const unsigned weekday = std::chrono::weekday{day}.iso_encoding();  // Monday 1
        // A mask shorter than the week leaves the missing days open for delivery.
        if (weekday <= T.Text1.size() && T.Text1[weekday - 1] == 'N') continue;
        Json w;
        w["id"] = os::formatDate(day, "");
        w["deliveryScheduleId"] = "daily";
        w["deliveryDate"] = os::formatDate(day, "-");
        // Ordering closes at the end of the day before: a window for 10 March expires on 9 March
        // at 23:59:59.
        w["expirationDate"] = host::sfg_ISODateTimeUTC(os::formatDate(day - std::chrono::days{1}, "-"), "23:59:59");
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
